// One run of the app: data folder, window (or offscreen surface), engine, services,
// scenes, then either the paced frame loop or a script. Main thread only.
#pragma once

#include "app/CommandLine.h"

namespace app {

// The process exit code: 0 on success, 1 when the app cannot start or a script
// command failed.
int RunApp(const Options& options);

}  // namespace app
