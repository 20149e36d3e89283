#include "support/AppStartFixture.h"

#include "core/Master.h"
#include "core/SceneDelegates.h"
#include "platform/services/Log.h"

namespace support {

AppStartFixture::AppStartFixture() {
    platform.analytics = &analytics;
    platform.system = &system;
    platform.dateClock = &_date;
    ResetAppState();
}

AppStartFixture::~AppStartFixture() {
    DestroyWorld();
    // The hub's analytics worker may still be delivering to `analytics` until the World
    // that holds the hub is gone, and the base class would end it only after the doubles.
    RestartWorld();
    SceneDelegates::onMainSceneLoaded.Clear();
    SceneDelegates::MainScene.Clear();
    services::Log::SetEnabled(true);  // the hub switched it off
}

void AppStartFixture::ResetAppState() {
    SceneDelegates::onMainSceneLoaded.Clear();
    SceneDelegates::MainScene.Clear();
    SceneDelegates::currentScene = nullptr;
    world().RegisterScene("Rhyme", [](engine::Scene&) {});
}

Master& AppStartFixture::StartApp() {
    Master& hub = *Master::instance();
    RunFrames(1);
    return hub;
}

Master& AppStartFixture::RestartApp() {
    BeginRestart();
    return StartApp();
}

void AppStartFixture::BeginRestart() {
    RestartWorld();
    ReopenPreferences();
    ResetAppState();
}

}  // namespace support
