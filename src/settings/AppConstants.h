// Names and numbers LocalStorage counts with.
#pragma once

// Holds LocalStorage's preference keys; INSTALLTIMESTAMP is only a prefix, which DateUtils
// completes to names such as "InstallTimeStamp_year".
class AppConstants {
public:
    static constexpr int SECONDSINADAY = 86400;
    static constexpr const char* INSTALLTIMESTAMP = "InstallTimeStamp_";
    static constexpr const char* SESSIONCOUNTER = "SessionCounter";
    static constexpr const char* DAYSSINCEAPPINSTALLED = "DaysSinceInstalled";
};
