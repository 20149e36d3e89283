// Application information and actions of the desktop: version, product name,
// opening links, quitting, sending the app to the background. Main thread only.
#pragma once

#include <string>

namespace services {

class ISystem {
public:
    virtual ~ISystem() = default;
    virtual std::string Version() = 0;
    virtual std::string ProductName() = 0;
    virtual void OpenURL(const std::string& url) = 0;
    // Ends the app after the current frame.
    virtual void Quit() = 0;
    // Our activity bridge: minimises the window.
    virtual void MoveTaskToBack() = 0;
    virtual void SetScreenNeverSleeps(bool never) = 0;
    virtual void SetTargetFrameRate(int fps) = 0;
};

}  // namespace services
