// The real services of a desktop run, created once, installed as the
// services::Platform and polled once per frame. Which library serves which interface
// is decided here and nowhere else. Poll() belongs at the start of every frame.
// Destroying Backends uninstalls the platform, then stops the services' threads; the
// World's objects should be gone by then. Main thread only.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "app/AppFolders.h"
#include "platform/services/Error.h"
#include "platform/services/Platform.h"

namespace backends {
class SdlFrameLoop;
}
namespace services {
class IPreferenceStore;
class ResourceBundle;
}  // namespace services

namespace app {

struct BackendSettings {
    AppFolders folders;
    std::string cdnUrl;        // empty: the stored or built-in CDN
    std::string remoteConfig;  // empty: only the kept remote settings
    bool headless = false;     // no sound device, no video window
    const services::ResourceBundle* bundle = nullptr;
};

class Backends {
public:
    // Opens the services and installs them; fails with why the app cannot start.
    static services::ErrorOr<std::unique_ptr<Backends>> Create(const BackendSettings& settings,
                                                               backends::SdlFrameLoop& loop);
    ~Backends();
    Backends(const Backends&) = delete;
    Backends& operator=(const Backends&) = delete;

    services::Platform& platform() { return _platform; }
    // The store as the app sees it (command-line overrides applied).
    services::IPreferenceStore& preferences() { return *_platform.preferences; }
    // Hands what the services finished on their threads to the main thread.
    void Poll();
    // The process ends once Backends is gone: what only the kernel must release (the
    // sound device) is left to it rather than waited for.
    void LeaveToProcessExit();

private:
    struct Services;
    explicit Backends(std::unique_ptr<Services> services);

    std::unique_ptr<Services> _services;
    services::Platform _platform;
    // Ends first, before the services it names close.
    std::optional<services::Platform::Installation> _installation;
};

}  // namespace app
