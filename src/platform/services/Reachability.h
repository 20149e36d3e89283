// Whether the device can reach a network, and through what.
#pragma once

namespace services {

enum class NetworkReachability { NotReachable = 0, ReachableViaCarrierDataNetwork = 1, ReachableViaLocalAreaNetwork = 2 };

class IReachability {
public:
    virtual ~IReachability() = default;
    virtual NetworkReachability Current() = 0;
};

}  // namespace services
