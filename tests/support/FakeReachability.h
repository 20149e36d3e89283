// Reachability that reports whatever the test sets.
#pragma once

#include "platform/services/Reachability.h"

namespace support {

class FakeReachability : public services::IReachability {
public:
    services::NetworkReachability value = services::NetworkReachability::ReachableViaLocalAreaNetwork;
    services::NetworkReachability Current() override { return value; }
};

}  // namespace support
