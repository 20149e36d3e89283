// The dialog manager of the main screen with its overlay and the templates of every
// dialog it shows (the gate, the generic dialog, settings, rate-us, feedback and more
// apps). The templates build their dialog hidden, with the art of the files they are given,
// which must outlive every dialog they make.
#pragma once

#include "platform/engine/Handle.h"
#include "platform/engine/Template.h"

namespace engine {
class SceneObject;
}
class FileUtils;
class Master;
class Playlist;
namespace ui::dialogs {
class Dialogs;
}

namespace scenes {

struct MainScreen;

// Drawn above the main screen's canvas (and the player view).
inline constexpr int DIALOGS_SORTING_ORDER = 20;

// Sets the screen's dialogs; hands the manager the hub's services and the hub the manager
// and its push hooks.
ui::dialogs::Dialogs& BuildDialogsView(MainScreen& screen);

engine::Template MakeParentalDialogTemplate(FileUtils& files);
engine::Template MakeGenericDialogTemplate(FileUtils& files);
// For `manager`: the Grown-ups tab asks its questions through it, lists and deletes the
// videos `playlist` has cached and shows what the hub's platform keeps.
engine::Template MakeSettingsDialogTemplate(FileUtils& files, engine::Handle<ui::dialogs::Dialogs> manager,
                                            engine::Handle<Playlist> playlist, engine::Handle<Master> hub);
engine::Template MakeRateUsDialogTemplate(FileUtils& files);
engine::Template MakeFeedbackDialogTemplate(FileUtils& files);

}  // namespace scenes
