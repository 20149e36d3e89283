// Names and numbers the user settings count with.
#pragma once

class Const {
public:
    static constexpr const char* daysSinceInstalled = "DaysSinceInstalled";
    static constexpr int secondsInDay = 86400;
    // The welcome sound plays while the session count is at most this.
    static constexpr int playWelcomeSoundCount = 1;
};
