/*
 * Starts the whole app with an HTTP client that records each URL asked for, and checks when the
 * hub fetches a promo catalogue and how it takes over a delivered list. The remote and the stored
 * version are set before the start; the test then waits for the packaged list and runs frames past
 * the moment of the version check. The request counts come from the recorded URLs, so they show
 * that a download was asked for, and the promo type shows that it arrived.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "core/Master.h"
#include "platform/services/PreferenceStore.h"
#include "promo/PromoApps.h"
#include "promo/PromoTestSupport.h"
#include "support/AppStartFixture.h"

namespace {

using promo::PromoApps;
using Type = promo::PromoApps::PromoType;

class PromoHubTest : public support::AppStartTest {
protected:
    PromoHubTest() { platform.http = &http; }

    // Counts exact matches of the URL built for this bundle, so requests for pictures or other
    // files do not disturb the expected 0 or 1.
    size_t CatalogueRequests() const {
        return static_cast<size_t>(
            std::count(http.requested.begin(), http.requested.end(), PromoApps::CatalogueUrl(platform.bundle)));
    }
    std::string FirstName(const promo::PromoAppList& apps) const {
        return apps.empty() ? "" : apps.front()->name;
    }

    promo_test::RoutedHttp http;
};

TEST_F(PromoHubTest, TheHubKeepsThePackagedListAndChecksForANewOneOnlyOnAStrictlyHigherVersion) {
    const struct {
        float remote, stored;
        bool downloads;
    } cases[] = {{1.0f, 1.0f, false}, {2.0f, 2.0f, false}, {1.5f, 2.0f, false}, {2.0f, 1.0f, true}};
    bool first = true;
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.remote << " over " << c.stored);
        if (!first) BeginRestart();
        first = false;
        http.requested.clear();
        remote.values["promo_version"] = c.remote;
        preferences().SetFloat("PromoUserVersion", c.stored);
        // No cache on disk: the start delivers the packaged list.
        std::filesystem::remove(dataFolder() / "promo.json");

        Master& hub = StartApp();
        ASSERT_NE(hub.promo(), nullptr);
        promo_test::RunUntil(*this, [&] { return !hub.promoApps().empty(); });
        EXPECT_EQ(hub.promo()->promoType(), Type::DEFAULT);
        EXPECT_EQ(FirstName(hub.promoApps()), "Puzzle Pals");
        // The check falls between the two runs: 0.8 s is still too early, and 0.8 + 0.4 = 1.2 s is
        // late enough.
        RunFor(0.8);
        EXPECT_EQ(CatalogueRequests(), 0u);

        RunFor(0.4);  // past the first second
        EXPECT_EQ(CatalogueRequests(), c.downloads ? 1u : 0u);
        if (!c.downloads) continue;
        // The sample CDN's catalogue lists the same apps in another order.
        promo_test::RunUntil(*this, [&] { return hub.promo()->promoType() == Type::FRESH; });
        EXPECT_EQ(FirstName(hub.promoApps()), "Tiny Tunes");
        EXPECT_EQ(hub.promoApps(), hub.promo()->apps());
        // The new version is stored once its list has arrived. Another start with remote 2.0 would
        // then be the "2.0 over 2.0" case above and download nothing.
        EXPECT_EQ(preferences().GetFloat("PromoUserVersion", 1.0f), c.remote);
    }
}

TEST_F(PromoHubTest, AnAbsentDeliveryKeepsTheListAndAnEmptyOneReplacesIt) {
    Master& hub = StartApp();
    promo_test::RunUntil(*this, [&] { return !hub.promoApps().empty(); });
    // Null stands for "nothing delivered" and leaves the four packaged apps alone, while a list
    // that exists but is empty counts as a delivery.
    hub.OnPromoLoaded(nullptr);
    EXPECT_EQ(hub.promoApps().size(), 4u);
    const promo::PromoAppList empty;
    hub.OnPromoLoaded(&empty);
    EXPECT_TRUE(hub.promoApps().empty());
}

}  // namespace
