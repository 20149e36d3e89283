// One run of the app: data folder, window (or offscreen surface), engine, services,
// scenes, then either the paced frame loop or a script. Main thread only.
#pragma once

#include <functional>

#include "app/CommandLine.h"

namespace app {

struct ScriptEnvironment;

// The process exit code: 0 on success, 1 when the app cannot start or a script
// command failed. A plain run on a machine without a display tours the app instead.
int RunApp(const Options& options);

// Drives the started app in place of the frame loop or a script, on simulated time;
// returns the exit code.
using AppDriver = std::function<int(const ScriptEnvironment&)>;
int RunApp(const Options& options, const AppDriver& drive);

}  // namespace app
