// Relays the news that the main scene "Rhyme" has loaded: first onMainSceneLoaded, then
// MainScene, after every load of it. Loads of other scenes are only recorded in
// currentScene. Main thread only.
#pragma once

#include <functional>
#include <memory>

#include "platform/engine/Event.h"

namespace engine {
class Scene;
}

class SceneDelegates {
public:
    using OnSceneLoad = std::function<void()>;
    static constexpr const char* MAIN_SCENE_NAME = "Rhyme";

    static inline engine::Event<> MainScene;
    static inline engine::Event<> onMainSceneLoaded;
    // The scene that loaded last (null before the first load).
    static inline engine::Scene* currentScene = nullptr;

    // Listens to the current World's scene loads; does nothing if it already does.
    static void Initialize();
    static void OnSceneLoaded(const OnSceneLoad& handler);

private:
    static void SceneLoaded(engine::Scene& scene);
    // Expires with the World's event, which tells a new World apart from the old one.
    static inline std::weak_ptr<void> _listening;
};
