// The widgets of the settings dialog's "Grown-ups" tab and their hooks into the
// playlist: limit choices, the resume switch, the week's bar chart, the most-watched
// list, the cached videos with their delete buttons and "Clear history".
#pragma once

#include "platform/engine/Handle.h"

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

// Fills `tab` (940x520, by its top-left corner) with one column that scrolls; the panel's hooks reach the
// videos through `playlist`, which may be absent (then no video is listed), and ask their
// questions through `dialogs`, the manager of the dialog the tab is on; it shows and
// changes what the hub's platform keeps.
void FillGrownUpsTab(FileUtils& files, engine::SceneObject& tab, engine::Handle<Playlist> playlist,
                     engine::Handle<ui::dialogs::Dialogs> dialogs, engine::Handle<Master> hub);

}  // namespace scenes
