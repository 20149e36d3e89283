/*
 * Adds MyLogin to a bare object and checks the screen settings, the log switch and the constants
 * taken from remote values.
 */
#include "core/MyLogin.h"

#include <gtest/gtest.h>

#include "BuildConfig.h"
#include "platform/services/Log.h"
#include "settings/AppGlobalConst.h"
#include "support/AppStartFixture.h"

namespace {

class MyLoginTest : public support::AppStartTest {};

TEST_F(MyLoginTest, RepeatsTheScreenSettingsAndTheRemoteConstantsWhenCreated) {
    remote.values["promo_version"] = 4.0f;
    remote.values["cdn_path_key"] = std::string("https://login.example/");
    AppGlobalConst constants(preferences(), &remote, build_config::CDN_BASE_URL);
    // StartApp is not called in this test, so no start of the hub has applied these settings
    // beforehand.
    world().CreateObject("Login").AddComponent<MyLogin>(&system, constants);
    EXPECT_FALSE(services::Log::IsEnabled());
    EXPECT_TRUE(system.screenNeverSleeps);
    EXPECT_EQ(system.targetFrameRate, 60);
    EXPECT_EQ(constants.PROMO_VERSION, 4.0f);
    EXPECT_EQ(constants.CDN_PATH(), "https://login.example/");
}

}  // namespace
