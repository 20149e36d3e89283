/*
 * Wires real and in-memory services into the platform and steps a World whose time moves only with
 * its frames. RestartWorld() and ReopenPreferences() each renew one part of the state, so a full
 * restart needs both.
 */
#include "support/PlatformFixture.h"

#include <cmath>
#include <stdexcept>

#include "BuildConfig.h"
#include "platform/backends/sqlite/SqlitePreferenceStore.h"

namespace support {

PlatformFixture::PlatformFixture()
    : _bundle(std::make_unique<services::ResourceBundle>(build_config::BUNDLE_DIR)) {
    ReopenPreferences();
    platform.remoteSettings = &remote;
    platform.bundle = _bundle.get();
    platform.dateClock = &systemDate;
    platform.images = &images;
    platform.dataFolder = _folder.path();
    platform.cacheFolder = _folder.path();
    RestartWorld();
}

void PlatformFixture::DestroyWorld() { _world.reset(); }

void PlatformFixture::ReopenPreferences() {
    // Closes the old store before its folder is opened again.
    _preferences.reset();
    auto opened = backends::SqlitePreferenceStore::Open(_folder.path());
    if (!opened) throw std::runtime_error(opened.error().message);
    _preferences = std::move(*opened);
    platform.preferences = _preferences.get();
}

void PlatformFixture::RestartWorld() {
    _world.reset();
    auto clock = std::make_unique<engine::SimulatedClock>();
    // Borrowed: the World owns the clock, so this pointer dies with it.
    _clock = clock.get();
    _world = std::make_unique<engine::World>(std::move(clock));
}

void PlatformFixture::RunFrames(int frames) {
    for (int i = 0; i < frames; ++i) _world->RunFrame();
}

void PlatformFixture::WaitOutScreenChange() {
    while (world().time().realtimeSinceStartup() < world().pressesIgnoredUntil()) RunFrames(1);
}

void PlatformFixture::RunFor(double seconds) {
    // Rounds up to whole frames: at 1/60 s, 0.36 s gives 22. The 1e-9 keeps rounding error from
    // turning an exact 21 into 22.
    RunFrames(static_cast<int>(std::ceil(seconds / _clock->step() - 1e-9)));
}

}  // namespace support
