// Installs a services::Platform for app tests: a fresh temporary data folder, the real
// SQLite preference store in it, in-memory remote settings, the build's resource bundle
// and a World on a simulated clock (each frame advances 1/60 s, nothing sleeps). Other
// service slots of `platform` start empty; a test fills the ones it needs with doubles.
//
//     support::PlatformFixture fixture;
//     fixture.remote.values["NATIVE_REVIEW_PERIOD"] = 0;
//     fixture.platform.review = &myReviewDouble;
//     fixture.RunFor(1.0);
//
// PlatformTest is the same as a gtest fixture. Uninstalls everything when it goes.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "platform/backends/sdl/SdlImageCodec.h"
#include "platform/backends/system/SystemDateClock.h"
#include "platform/engine/Clock.h"
#include "platform/engine/World.h"
#include "platform/services/Platform.h"
#include "platform/services/PreferenceStore.h"
#include "platform/services/ResourceBundle.h"
#include "support/MemoryRemoteSettings.h"
#include "support/TempFolder.h"

namespace support {

class PlatformFixture {
public:
    PlatformFixture();
    PlatformFixture(const PlatformFixture&) = delete;
    PlatformFixture& operator=(const PlatformFixture&) = delete;

    engine::World& world() { return *_world; }
    engine::SimulatedClock& clock() { return *_clock; }
    services::IPreferenceStore& preferences() { return *_preferences; }
    const std::filesystem::path& dataFolder() const { return _folder.path(); }

    // Closes the preference store and opens it again from its file, as a restart would.
    void ReopenPreferences();
    // Replaces the World by a fresh one (objects, scenes and tasks gone), as a restart
    // of the app would; the data folder and its files stay.
    void RestartWorld();

    // Destroys the World and everything in it. A fixture that owns doubles the scene's
    // components call (audio, analytics, video) calls this first in its destructor, so no
    // component, nor a worker it drains on the way out, reaches a double already gone.
    void DestroyWorld();

    void RunFrames(int frames);
    // Runs frames until `seconds` of simulated time have passed.
    void RunFor(double seconds);
    // Runs frames until a new press would reach the widgets again after a screen change.
    void WaitOutScreenChange();

    services::Platform platform;
    MemoryRemoteSettings remote;
    backends::SdlImageCodec images;
    // The system's date until a test installs its own in `platform`.
    backends::SystemDateClock systemDate;

private:
    // Outlives the World, whose objects reach the services as they go.
    services::Platform::Installation _installation = services::Platform::Install(platform);
    TempFolder _folder;
    std::unique_ptr<services::IPreferenceStore> _preferences;
    std::unique_ptr<services::ResourceBundle> _bundle;
    engine::SimulatedClock* _clock = nullptr;
    std::unique_ptr<engine::World> _world;
};

class PlatformTest : public ::testing::Test, public PlatformFixture {};

}  // namespace support
