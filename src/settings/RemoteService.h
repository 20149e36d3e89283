// Remote tunables looked up afresh on every read, so callers see the service's current
// value. Main thread only.
#pragma once

namespace nuv::remote {

class RemoteService {
public:
    // Days since install before the store review prompt; 3 unless the service says otherwise.
    static int NATIVE_REVIEW_PERIOD();
};

}  // namespace nuv::remote
