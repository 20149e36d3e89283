/*
 * Reduces the system's interface list to one reachability answer. Current() owns the list that
 * getifaddrs allocates and lends it to ClassifyInterfaces, which only reads it; a failed query
 * counts as not reachable.
 */
#include "platform/backends/system/IfaddrsReachability.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <sys/socket.h>

namespace backends {

using services::NetworkReachability;

NetworkReachability ClassifyInterfaces(const ifaddrs* interfaces) {
    for (const ifaddrs* it = interfaces; it; it = it->ifa_next) {
        // ifa_addr is null for an interface without an address, so it must be tested before the
        // family is read.
        if (!it->ifa_addr) continue;
        int family = it->ifa_addr->sa_family;
        if (family != AF_INET && family != AF_INET6) continue;
        unsigned flags = it->ifa_flags;
        // Up but not running is a link without a carrier (cable out, empty bridge).
        if ((flags & IFF_LOOPBACK) || !(flags & IFF_UP) || !(flags & IFF_RUNNING)) continue;
        return NetworkReachability::ReachableViaLocalAreaNetwork;
    }
    return NetworkReachability::NotReachable;
}

NetworkReachability IfaddrsReachability::Current() {
    ifaddrs* interfaces = nullptr;
    if (getifaddrs(&interfaces) != 0) return NetworkReachability::NotReachable;
    NetworkReachability result = ClassifyInterfaces(interfaces);
    freeifaddrs(interfaces);
    return result;
}

}  // namespace backends
