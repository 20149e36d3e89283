/*
 * Turns the World's general scene-load event into the two main-scene events.
 */
#include "core/SceneDelegates.h"

#include "platform/engine/Scene.h"
#include "platform/engine/World.h"

void SceneDelegates::Initialize() {
    if (!_listening.expired()) return;
    // The World's handler owns the token, so _listening expires when that event is destroyed and
    // Initialize can subscribe again.
    auto token = std::make_shared<int>(0);
    _listening = token;
    engine::World::Current().sceneLoaded += [token](engine::Scene& scene) { SceneLoaded(scene); };
}

void SceneDelegates::OnSceneLoaded(const OnSceneLoad& handler) {
    if (handler) handler();
}

void SceneDelegates::SceneLoaded(engine::Scene& scene) {
    currentScene = &scene;
    if (scene.name() != MAIN_SCENE_NAME) return;
    onMainSceneLoaded.Invoke();
    MainScene.Invoke();
}
