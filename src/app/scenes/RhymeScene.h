// The main scene "Rhyme": the backdrop and title, the scrolling grid of media buttons
// with its playlist, the toast, the pop-in particles and the event system. The pieces
// other parts of the app put on the main screen (player view, dialogs, main-screen
// buttons) are added by their own builders from the list in BuildRhymeScene, each given
// the main screen's parts.
#pragma once

#include "platform/engine/Handle.h"

namespace engine {
class Scene;
class SceneObject;
}  // namespace engine

namespace gui {
class ParticleEffect;
}

class Master;
class MyScrollRect;
class Playlist;
class Toast;
class VideoSceneUIManager;

namespace ui::dialogs {
class Dialogs;
}

namespace scenes {

struct MainScreen {
    engine::Scene* scene = nullptr;
    engine::Handle<Master> hub;             // the services every piece is handed
    engine::SceneObject* canvas = nullptr;  // the root canvas, the window's shape, drawn first
    Playlist* playlist = nullptr;           // its Awake builds the grid after the whole scene exists
    MyScrollRect* grid = nullptr;
    Toast* toast = nullptr;
    gui::ParticleEffect* mediaPoppingParticle = nullptr;
    VideoSceneUIManager* player = nullptr;    // the player view's controller, once it is built
    ui::dialogs::Dialogs* dialogs = nullptr;  // the dialog manager, once it is built
};

void BuildRhymeScene(engine::Scene& scene, Master& hub);
// The scene's own content, without the pieces of the other builders.
MainScreen BuildMainScreen(engine::Scene& scene, Master& hub);

}  // namespace scenes
