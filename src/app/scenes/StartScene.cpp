#include "app/scenes/StartScene.h"

#include <memory>

#include "analytics/AnalyticsScript.h"
#include "app/scenes/RhymeScene.h"
#include "core/Master.h"
#include "core/SceneDelegates.h"
#include "device/AudioSource.h"
#include "device/BackGroundMusic.h"
#include "platform/engine/Scene.h"
#include "platform/engine/World.h"
#include "platform/services/Platform.h"

namespace scenes {

Master& BuildStartScene(engine::Scene& scene, const services::Platform& platform) {
    // Created before the hub, so collection is on and the start event has gone out before
    // the hub's start sequence sets the session properties. Persistent, because the hub
    // loads the main scene within this first frame.
    auto& analytics = scene.CreateObject("Analytics");
    analytics.AddComponent<AnalyticsScript>(platform.analytics);
    scene.world().DontDestroyOnLoad(analytics);
    auto& hub = scene.CreateObject("Master").AddComponent<Master>();
    auto& music = scene.CreateObject("BackGroundMusic");
    auto& source = music.AddComponent<AudioSource>(AudioSource::Channel::Music, platform.audio);
    auto& tune = music.AddComponent<BackGroundMusic>();
    tune.bgMusicSource = source.handle<AudioSource>();
    hub.music = tune.handle<BackGroundMusic>();
    return hub;
}

void RegisterScenes(engine::World& world, const services::Platform& platform) {
    auto hub = std::make_shared<engine::Handle<Master>>();
    world.RegisterScene(START_SCENE, [hub, &platform](engine::Scene& scene) {
        *hub = BuildStartScene(scene, platform).handle<Master>();
    });
    world.RegisterScene(SceneDelegates::MAIN_SCENE_NAME, [hub](engine::Scene& scene) {
        if (Master* master = hub->Get()) BuildRhymeScene(scene, *master);
    });
}

}  // namespace scenes
