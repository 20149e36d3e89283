/*
 * Checks which value wins for the app's constants and the review period: the built-in one, the one
 * in remote.values, or the one kept in the preferences. StartApp() returns a hub whose constants
 * have already taken the remote values, so a test fills the map before starting; later changes
 * reach the constants through another Initialize().
 */
#include <gtest/gtest.h>

#include "BuildConfig.h"
#include "core/Master.h"
#include "settings/AppGlobalConst.h"
#include "settings/RemoteService.h"
#include "support/AppStartFixture.h"

namespace {

using nuv::remote::RemoteService;

class RemoteConstants : public support::AppStartTest {
protected:
    int ReviewPeriod() { return RemoteService(&remote).NATIVE_REVIEW_PERIOD(); }
};

TEST_F(RemoteConstants, WithoutRemoteValuesTheBuiltInOnesApply) {
    const AppGlobalConst& constants = StartApp().appGlobalConst();
    EXPECT_EQ(ReviewPeriod(), 3);
    // A null source is a valid argument and gives the same built-in 3 as a source without the key.
    EXPECT_EQ(RemoteService(nullptr).NATIVE_REVIEW_PERIOD(), 3);
    EXPECT_EQ(constants.PROMO_VERSION, 1.0f);
    EXPECT_FALSE(constants.IS_AUTO_DOWNLOAD_ALLOWED);
    EXPECT_EQ(AppGlobalConst::MAX_MEDIA_ANIMATION, 4);
    EXPECT_EQ(constants.CDN_PATH(), build_config::CDN_BASE_URL);
    EXPECT_TRUE(constants.CDN_PATH().ends_with("/qb/rhymes/android/"));
}

TEST_F(RemoteConstants, RemoteValuesOverrideAndWrongTypesKeepTheCurrentValue) {
    remote.values["promo_version"] = 2.0f;
    remote.values["is_auto_download_allowed"] = true;
    remote.values["NATIVE_REVIEW_PERIOD"] = 7;
    AppGlobalConst& constants = StartApp().appGlobalConst();
    EXPECT_EQ(constants.PROMO_VERSION, 2.0f);
    EXPECT_TRUE(constants.IS_AUTO_DOWNLOAD_ALLOWED);
    EXPECT_EQ(ReviewPeriod(), 7);

    // The review period is read afresh; the constants keep what Initialize took.
    remote.values["NATIVE_REVIEW_PERIOD"] = 1;
    // Neither value is converted: the text "3.0" does not become 3.0f and the integer 0 does not
    // become false. As Initialize() runs again on the same object, what stays is 2.0f and true
    // from the first run, not the built-in 1.0f and false.
    remote.values["promo_version"] = std::string("3.0");
    remote.values["is_auto_download_allowed"] = 0;
    EXPECT_EQ(ReviewPeriod(), 1);
    constants.Initialize();
    EXPECT_EQ(constants.PROMO_VERSION, 2.0f);
    EXPECT_TRUE(constants.IS_AUTO_DOWNLOAD_ALLOWED);
}

TEST_F(RemoteConstants, AReceivedCdnPathStaysInForceOnLaterStarts) {
    remote.values["cdn_path_key"] = std::string("https://cdn.example/qb/rhymes/android/");
    EXPECT_EQ(StartApp().appGlobalConst().CDN_PATH(), "https://cdn.example/qb/rhymes/android/");

    remote.values.clear();  // the service no longer has it, or is unreachable
    // With the map empty, the address can only come from the preferences. The two keys differ: it
    // is received under "cdn_path_key" and stored under "cdn_path".
    EXPECT_EQ(RestartApp().appGlobalConst().CDN_PATH(), "https://cdn.example/qb/rhymes/android/");
    EXPECT_EQ(preferences().GetString("cdn_path"), "https://cdn.example/qb/rhymes/android/");

    remote.values["cdn_path_key"] = std::string("https://other.example/");
    EXPECT_EQ(RestartApp().appGlobalConst().CDN_PATH(), "https://other.example/");
}

TEST_F(RemoteConstants, OnlyAnHttpOrHttpsCdnPathIsTaken) {
    AppGlobalConst& constants = StartApp().appGlobalConst();
    const struct {
        std::string path;
        bool taken;
    } cases[] = {
        {"https://cdn.example/qb/rhymes/android/", true},
        {"HTTP://cdn.example:8080/", true},
        {"file:///etc/", false},
        {"file:///home/user/.local/share/rhymes/", false},
        {"", false},
        {"javascript:alert(1)", false},
        {"/usr/share/rhymes/", false},
        {"cdn.example/", false},
        {"ftp://cdn.example/", false},
        {"https://", false},
        {"https:///etc/", false},
        {" https://cdn.example/", false},
        {"https://cdn.example/\n", false},
        {"https://cdn.example/" + std::string(3000, 'a'), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        // Each path is tried over a stored address and with none stored, because a refused path
        // has to leave either state as it was. Resetting the key on each pass also keeps a path
        // taken earlier from becoming the starting point of the next one.
        for (bool stored : {true, false}) {
            if (stored) {
                constants.SetCDN_PATH("https://stored.example/");
            } else {
                preferences().DeleteKey("cdn_path");
            }
            const std::string before = constants.CDN_PATH();
            remote.values["cdn_path_key"] = c.path;
            constants.Initialize();
            EXPECT_EQ(constants.CDN_PATH(), c.taken ? c.path : before);
        }
    }
}

}  // namespace
