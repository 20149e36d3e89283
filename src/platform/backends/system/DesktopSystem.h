// Application information and actions on the desktop. Version and product name come
// from the build configuration; links open through the UrlOpener; quitting, hiding the
// window, the screen saver and the frame rate belong to the window and the frame loop,
// which app/ connects through the hooks (an absent hook does nothing). Main thread only.
#pragma once

#include <functional>

#include "platform/backends/system/UrlOpener.h"
#include "platform/services/System.h"

namespace backends {

struct DesktopHooks {
    std::function<void()> quit;
    std::function<void()> moveTaskToBack;
    std::function<void(bool)> screenNeverSleeps;
    std::function<void(int)> targetFrameRate;
};

class DesktopSystem : public services::ISystem {
public:
    explicit DesktopSystem(DesktopHooks hooks = {}, std::string opener = "xdg-open");

    std::string Version() override;
    std::string ProductName() override;
    void OpenURL(const std::string& url) override;
    void Quit() override;
    void MoveTaskToBack() override;
    void SetScreenNeverSleeps(bool never) override;
    void SetTargetFrameRate(int fps) override;

private:
    DesktopHooks _hooks;
    UrlOpener _opener;
};

}  // namespace backends
