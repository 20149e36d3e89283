// The start scene: the hub object, which starts the app and loads the main scene on
// its first frame, and the background-music object. Both survive every scene load.
#pragma once

namespace engine {
class Scene;
class World;
}  // namespace engine

class Master;

namespace services {
struct Platform;
}

namespace scenes {

inline constexpr const char* START_SCENE = "Start";

// Returns the hub it created. The analytics facade and the music source are handed the
// platform's services.
Master& BuildStartScene(engine::Scene& scene, const services::Platform& platform);
// Registers the start scene and the main scene "Rhyme" with the world; the main scene is
// built with the hub the start scene made.
void RegisterScenes(engine::World& world, const services::Platform& platform);

}  // namespace scenes
