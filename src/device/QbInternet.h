// Whether the device has a network route, asked of the platform on every read. It sends
// no traffic: a route through carrier data or a local network counts as online.
// Main thread only.
#pragma once

#include <functional>

class QbInternet {
public:
    // Called when a check finds a status different from the last one.
    static std::function<void(bool)> statusChanged;
    static bool lastStatus;
    static bool currenStatus;

    // Checks now and returns the result.
    static bool Status();
    static void CheckInternet();
};
