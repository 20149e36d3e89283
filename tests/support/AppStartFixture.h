// A PlatformFixture ready to start the app's hub: recording analytics and system doubles,
// a controllable UTC date for the hub's date clock, an empty "Rhyme" scene (a test may register its
// own), and the app-wide statics reset. StartApp() creates the hub and runs its first
// frame; RestartApp() is the next start of the app on the same data folder.
#pragma once

#include <chrono>

#include "support/PlatformFixture.h"
#include "support/RecordingAnalytics.h"
#include "support/RecordingSystem.h"
#include "support/SimulatedDateClock.h"

class Master;

namespace support {

class AppStartFixture : public PlatformFixture {
public:
    AppStartFixture();
    ~AppStartFixture();

    // Creates the hub and runs the frame in which its start sequence runs.
    Master& StartApp();
    // A new World and a reopened preference store, as the next start would see them.
    Master& RestartApp();
    // The same without starting the hub, for a test that builds the start scene first.
    void BeginRestart();

    // The current UTC time that the platform's date clock reads.
    std::chrono::sys_seconds utcNow{std::chrono::sys_days{std::chrono::year{2026} / 3 / 14} +
                                    std::chrono::hours{9}};

    RecordingAnalytics analytics;
    RecordingSystem system;

private:
    SimulatedDateClock _date{utcNow};

    void ResetAppState();
};

class AppStartTest : public ::testing::Test, public AppStartFixture {};

}  // namespace support
