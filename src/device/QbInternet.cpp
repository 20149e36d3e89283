/*
 * Each check reduces the platform's reachability to a yes or no and passes a change on to the
 * callback.
 */
#include "device/QbInternet.h"

#include "platform/services/Reachability.h"

bool QbInternet::Status() {
    CheckInternet();
    return currenStatus;
}

void QbInternet::CheckInternet() {
    auto reach = _reachability ? _reachability->Current() : services::NetworkReachability::NotReachable;
    currenStatus = reach == services::NetworkReachability::ReachableViaCarrierDataNetwork ||
                   reach == services::NetworkReachability::ReachableViaLocalAreaNetwork;
    // lastStatus starts false, so a first check that finds no route reports nothing.
    if (currenStatus != lastStatus) {
        if (statusChanged) statusChanged(currenStatus);
        lastStatus = currenStatus;
    }
}
