/*
 * Checks that the status follows the reachability service at each call and that the change hook
 * fires only when the answer flips. The status and the hook are static, so the fixture resets them
 * before each test and records the reported changes in a list.
 */
#include "device/QbInternet.h"

#include <gtest/gtest.h>

#include "support/FakeReachability.h"
#include "support/PlatformFixture.h"

namespace {

using services::NetworkReachability;

class QbInternetTest : public support::PlatformTest {
protected:
    QbInternetTest() {
        platform.reachability = &reachability;
        // Both flags outlive a single test; starting from false makes an offline first reading
        // count as no change.
        QbInternet::lastStatus = QbInternet::currenStatus = false;
        QbInternet::statusChanged = [this](bool status) { changes.push_back(status); };
    }
    // The hook captures this fixture, so it must not outlive it.
    ~QbInternetTest() override { QbInternet::statusChanged = nullptr; }

    support::FakeReachability reachability;
    std::vector<bool> changes;
};

TEST_F(QbInternetTest, StatusReadsTheReachabilityNowAndReportsOnlyRealChanges) {
    struct Step {
        NetworkReachability reach;
        bool status;
        std::vector<bool> changesSoFar;
    };
    const Step steps[] = {
        {NetworkReachability::NotReachable, false, {}},  // no route at first: nothing to report
        {NetworkReachability::ReachableViaCarrierDataNetwork, true, {true}},
        {NetworkReachability::ReachableViaLocalAreaNetwork, true, {true}},  // mobile to Wi-Fi: no change
        {NetworkReachability::NotReachable, false, {true, false}},
        {NetworkReachability::NotReachable, false, {true, false}},
    };
    // The steps build on each other: going from mobile to Wi-Fi keeps the status true, so the list
    // stays at one entry until the connection drops.
    for (size_t i = 0; i < std::size(steps); ++i) {
        reachability.value = steps[i].reach;
        EXPECT_EQ(QbInternet::Status(), steps[i].status) << i;
        EXPECT_EQ(changes, steps[i].changesSoFar) << i;
    }
}

TEST_F(QbInternetTest, NoReachabilityServiceReadsAsOffline) {
    platform.reachability = nullptr;
    EXPECT_FALSE(QbInternet::Status());
    EXPECT_TRUE(changes.empty());
}

}  // namespace
