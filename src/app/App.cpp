#include "app/App.h"

#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <memory>

#include "BuildConfig.h"
#include "app/AppFolders.h"
#include "app/Backends.h"
#include "app/BundleLocation.h"
#include "app/DataFolder.h"
#include "app/FolderClaim.h"
#include "app/LayoutMigration.h"
#include "app/ScriptDriver.h"
#include "app/Tour.h"
#include "app/scenes/StartScene.h"
#include "platform/backends/sdl/SdlFrameLoop.h"
#include "platform/backends/sdl/SdlWindow.h"
#include "platform/engine/World.h"
#include "platform/services/Log.h"
#include "platform/services/ResourceBundle.h"

namespace app {

namespace fs = std::filesystem;

namespace {
int Fail(const std::string& message) {
    std::cerr << "rhymes: " << message << "\n";
    return 1;
}

std::unique_ptr<engine::IClock> MakeClock(bool scripted) {
    if (scripted) return std::make_unique<engine::SimulatedClock>();
    return std::make_unique<engine::RealClock>();
}
}  // namespace

int RunApp(const Options& options) { return RunApp(options, {}); }

int RunApp(const Options& options, const AppDriver& drive) {
    // Standard output belongs to the script driver's JSON lines.
    if (!spdlog::get("rhymes")) spdlog::set_default_logger(spdlog::stderr_color_mt("rhymes"));
    std::ifstream scriptFile;
    const bool scripted = !options.script.empty() || drive;
    if (!options.script.empty() && options.script != "-") {
        scriptFile.open(options.script);
        if (!scriptFile) return Fail("cannot read the script " + options.script);
    }

    const fs::path binary = RunningBinary();
    const std::optional<fs::path> bundleFolder = FindBundle(binary);
    if (!bundleFolder) return Fail("cannot find the app's content beside " + binary.string());
    const services::ResourceBundle bundle(*bundleFolder);
    // Before the data folder is touched: the tour keeps to a folder of its own.
    if (!drive && TourWanted(options) && !backends::SdlWindow::DisplayFound()) return RunTour(options);

    std::optional<AppFolders> folders =
        options.dataDir.empty() ? XdgFolders(std::getenv) : SingleFolder(fs::absolute(options.dataDir));
    if (!folders) return Fail("no data folder: set --data-dir, XDG_DATA_HOME or HOME");
    // Taken before any file is touched and before the window opens, so that a refused start
    // changes nothing and shows nothing; held until the app is gone, since the services
    // below keep files in the folders open.
    const auto claimed = FolderClaim::Claim(folders->data);
    if (!claimed) return Fail(claimed.error().message);

    backends::WindowOptions windowOptions;
    windowOptions.title = build_config::PRODUCT_NAME;
    windowOptions.headless = options.headless;
    windowOptions.width = options.width;
    windowOptions.height = options.height;
    windowOptions.bundle = &bundle;
    const auto window = backends::SdlWindow::Create(windowOptions);
    if (!window) return Fail(window.error().message);
    if (const auto prepared = PrepareDataFolder(folders->data); !prepared)
        return Fail(prepared.error().message);
    // A folder of the old layout holds everything; what cannot move is used where it is.
    MoveToSeparateFolders(*folders);
    for (const fs::path* folder : {&folders->config, &folders->cache, &folders->state}) {
        if (*folder == folders->data) continue;
        if (const auto prepared = PrepareDataFolder(*folder); !prepared)
            return Fail(prepared.error().message);
        FolderClaim::MakePrivate(*folder);
    }

    auto world = std::make_unique<engine::World>(MakeClock(scripted));
    backends::SdlFrameLoop loop(*world, **window);

    BackendSettings settings;
    settings.folders = *folders;
    settings.cdnUrl = options.cdnUrl;
    settings.remoteConfig = options.remoteConfig;
    settings.headless = options.headless;
    settings.bundle = &bundle;
    const auto made = Backends::Create(settings, loop);
    if (!made) return Fail(made.error().message);
    Backends& services = **made;

    if (options.verbose) services::Log::KeepEnabled();
    world->frameStarted += [&services] { services.Poll(); };
    gui::Renderer& renderer = (*window)->renderer();
    loop.SetSavings(!options.drawEveryFrame);
    scenes::RegisterScenes(*world, services.platform());
    world->LoadScene(scenes::START_SCENE);

    int exitCode = 0;
    const ScriptEnvironment environment{*world,
                                        [&loop] { loop.RunOneFrame(); },
                                        &renderer,
                                        &services.preferences(),
                                        services.platform().dateClock,
                                        services.platform().language};
    if (drive) {
        exitCode = drive(environment);
    } else if (scripted) {
        ScriptDriver driver(environment, std::cout);
        std::istream& script = options.script == "-" ? std::cin : scriptFile;
        exitCode = driver.Run(script) ? 0 : 1;
    } else {
        loop.Run();
    }

    // The scene's objects go first, while the services they call are still there.
    world.reset();
    // A driven run may start the app again in this process; any other ends it.
    if (!drive) services.LeaveToProcessExit();
    return exitCode;
}

}  // namespace app
