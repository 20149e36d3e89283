/*
 * Compares the platform's current route with the last recorded status and reports changes. Without
 * a reachability service the device counts as offline.
 */
#include "device/QbInternet.h"

#include "platform/services/Platform.h"
#include "platform/services/Reachability.h"

std::function<void(bool)> QbInternet::statusChanged;
bool QbInternet::lastStatus = false;
bool QbInternet::currenStatus = false;

bool QbInternet::Status() {
    CheckInternet();
    return currenStatus;
}

void QbInternet::CheckInternet() {
    auto* reachability = services::Platform::Current().reachability;
    auto reach = reachability ? reachability->Current() : services::NetworkReachability::NotReachable;
    currenStatus = reach == services::NetworkReachability::ReachableViaCarrierDataNetwork ||
                   reach == services::NetworkReachability::ReachableViaLocalAreaNetwork;
    // lastStatus starts as false, so a first check that finds a route raises statusChanged, while
    // a first offline one does not.
    if (currenStatus != lastStatus) {
        if (statusChanged) statusChanged(currenStatus);
        lastStatus = currenStatus;
    }
}
