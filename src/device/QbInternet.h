// Whether the device has a network route, asked of the platform on every read. It sends
// no traffic: a route through carrier data or a local network counts as online. One is
// owned by the hub. Main thread only.
#pragma once

#include <functional>

namespace services {
class IReachability;
}

class QbInternet {
public:
    // Without a reachability service every check reads as offline.
    explicit QbInternet(services::IReachability* reachability) : _reachability(reachability) {}

    // Called when a check finds a status different from the last one.
    std::function<void(bool)> statusChanged;
    bool lastStatus = false;
    bool currenStatus = false;

    // Checks now and returns the result.
    bool Status();
    void CheckInternet();

private:
    services::IReachability* _reachability;
};
