// services::ISystem for the desktop, over the SDL window and frame loop: minimising
// stands in for sending the app to the background, quitting ends the frame loop after
// the current frame, and the screen saver is held off while the app asks for it.
// Opening links is not SDL's business: the app hands in the function that does it.
// Main thread only.
#pragma once

#include <functional>
#include <string>

#include "platform/backends/sdl/SdlFrameLoop.h"
#include "platform/services/System.h"

namespace backends {

class SdlSystem : public services::ISystem {
public:
    using OpenUrlFunction = std::function<void(const std::string& url)>;

    SdlSystem(SdlFrameLoop& loop, OpenUrlFunction openUrl);

    std::string Version() override;
    std::string ProductName() override;
    void OpenURL(const std::string& url) override;
    void Quit() override;
    void MoveTaskToBack() override;
    void SetScreenNeverSleeps(bool never) override;
    void SetTargetFrameRate(int fps) override;

private:
    SdlFrameLoop& _loop;
    OpenUrlFunction _openUrl;
};

}  // namespace backends
