/*
 * Feeds QbInternet a scripted reachability value and records what its callback reports. Each
 * Status call reads the value afresh, returns whether there is a route, and calls statusChanged
 * only if the answer differs from the previous one, starting from offline.
 */
#include "device/QbInternet.h"

#include <gtest/gtest.h>

#include "support/FakeReachability.h"

namespace {

using services::NetworkReachability;

class QbInternetTest : public ::testing::Test {
protected:
    QbInternetTest() {
        internet.statusChanged = [this](bool status) { changes.push_back(status); };
    }

    support::FakeReachability reachability;
    // Declared after reachability because it takes that object's address.
    QbInternet internet{&reachability};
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
    // All steps share one object, so their order matters, and each expected list is the full
    // history so far: after the fourth step it is {true, false}, and the repeated loss of the
    // route adds nothing.
    for (size_t i = 0; i < std::size(steps); ++i) {
        reachability.value = steps[i].reach;
        EXPECT_EQ(internet.Status(), steps[i].status) << i;
        EXPECT_EQ(changes, steps[i].changesSoFar) << i;
    }
}

TEST_F(QbInternetTest, NoReachabilityServiceReadsAsOffline) {
    QbInternet without(nullptr);
    without.statusChanged = [this](bool status) { changes.push_back(status); };
    EXPECT_FALSE(without.Status());
    EXPECT_TRUE(changes.empty());
}

}  // namespace
