// Network reachability from the interface list: any interface other than loopback that
// is up and running with an IPv4 or IPv6 address counts as a local area network. The
// desktop has no carrier data network. Each query reads the list afresh.
#pragma once

#include "platform/services/Reachability.h"

struct ifaddrs;

namespace backends {

services::NetworkReachability ClassifyInterfaces(const ifaddrs* interfaces);

class IfaddrsReachability : public services::IReachability {
public:
    services::NetworkReachability Current() override;
};

}  // namespace backends
