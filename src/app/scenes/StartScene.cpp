#include "app/scenes/StartScene.h"

#include "app/scenes/RhymeScene.h"
#include "core/Master.h"
#include "core/SceneDelegates.h"
#include "device/AudioSource.h"
#include "device/BackGroundMusic.h"
#include "platform/engine/Scene.h"
#include "platform/engine/World.h"

namespace scenes {

void BuildStartScene(engine::Scene& scene) {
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
