// Folders written before the XDG layout kept every file in the data folder. This moves what
// now belongs in the config, cache and state folders to its new place, once: each file or
// folder moves by one rename (atomic, never over an existing file) and is logged. When a
// kind's move fails (another file system, no permission), what moved of that kind goes back
// and the data folder stays that kind's folder, so nothing is lost and everything is found.
// A symbolic link is never moved: it stays, unused, in the data folder.
#pragma once

#include "app/AppFolders.h"

namespace app {

// Adjusts `folders` for what could not be moved.
void MoveToSeparateFolders(AppFolders& folders);

}  // namespace app
