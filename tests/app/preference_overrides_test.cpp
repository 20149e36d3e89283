/*
 * Checks that a preference override hides the stored value during a run, that writes to an
 * overridden key do not reach the store, and that other keys pass through to it.
 */
#include <gtest/gtest.h>

#include "app/PreferenceOverrides.h"
#include "support/PlatformFixture.h"

namespace {

TEST(PreferenceOverridesTest, OverrideHoldsForTheRunOnlyAndLeavesTheStoreAlone) {
    support::PlatformFixture fixture;
    services::IPreferenceStore& store = fixture.preferences();
    store.SetString("cdn_path", "https://remote.example/");
    app::PreferenceOverrides prefs(store, {{"cdn_path", "file:///local/"}});

    EXPECT_EQ(prefs.GetString("cdn_path", "default"), "file:///local/");
    prefs.SetString("cdn_path", "https://other.example/");  // e.g. a remote value at start
    prefs.DeleteKey("cdn_path");
    EXPECT_EQ(prefs.GetString("cdn_path"), "file:///local/");
    EXPECT_TRUE(prefs.HasKey("cdn_path"));

    prefs.SetInt("music", 0);
    EXPECT_EQ(store.GetInt("music", 1), 0);
    prefs.Save();
    // Reading after a reopen proves what was saved, so the checks below ask the fixture again
    // instead of using `store`.
    fixture.ReopenPreferences();
    EXPECT_EQ(fixture.preferences().GetString("cdn_path"), "https://remote.example/");
    EXPECT_EQ(fixture.preferences().GetInt("music", 1), 0);
}

}  // namespace
