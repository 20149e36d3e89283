#include "app/scenes/StartScene.h"

#include "analytics/AnalyticsScript.h"
#include "app/scenes/RhymeScene.h"
#include "core/Master.h"
#include "core/SceneDelegates.h"
#include "device/AudioSource.h"
#include "device/BackGroundMusic.h"
#include "platform/engine/Scene.h"
#include "platform/engine/World.h"

namespace scenes {

void BuildStartScene(engine::Scene& scene) {
    // Created before the hub, so collection is on and the start event has gone out before
    // the hub's start sequence sets the session properties. Persistent, because the hub
    // loads the main scene within this first frame.
    auto& analytics = scene.CreateObject("Analytics");
    analytics.AddComponent<AnalyticsScript>();
    scene.world().DontDestroyOnLoad(analytics);
    scene.CreateObject("Master").AddComponent<Master>();
    auto& music = scene.CreateObject("BackGroundMusic");
    auto& source = music.AddComponent<AudioSource>(AudioSource::Channel::Music);
    music.AddComponent<BackGroundMusic>().bgMusicSource = source.handle<AudioSource>();
}

void RegisterScenes(engine::World& world) {
    world.RegisterScene(START_SCENE, BuildStartScene);
    world.RegisterScene(SceneDelegates::MAIN_SCENE_NAME, BuildRhymeScene);
}

}  // namespace scenes
