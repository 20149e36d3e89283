// The desktop's application information and actions, recorded instead of performed.
#pragma once

#include <string>
#include <vector>

#include "platform/services/System.h"

namespace support {

// Getters answer from public fields that a test may change at any time. Actions only leave a
// trace: URLs are listed in order, Quit and MoveTaskToBack are counted, and the two screen
// settings keep just the latest value.
class RecordingSystem : public services::ISystem {
public:
    std::string version = "1.0.0";
    std::string productName = "Rhymes";

    std::vector<std::string> openedUrls;
    int quitCount = 0;
    int moveToBackCount = 0;
    bool screenNeverSleeps = false;
    // Stays -1 until SetTargetFrameRate is called.
    int targetFrameRate = -1;

    std::string Version() override { return version; }
    std::string ProductName() override { return productName; }
    void OpenURL(const std::string& url) override { openedUrls.push_back(url); }
    void Quit() override { ++quitCount; }
    void MoveTaskToBack() override { ++moveToBackCount; }
    void SetScreenNeverSleeps(bool never) override { screenNeverSleeps = never; }
    void SetTargetFrameRate(int fps) override { targetFrameRate = fps; }
};

}  // namespace support
