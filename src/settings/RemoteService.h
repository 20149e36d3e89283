// Remote tunables looked up afresh on every read, so callers see the service's current
// value. Main thread only.
#pragma once

namespace services {
class IRemoteSettings;
}

namespace nuv::remote {

class RemoteService {
public:
    // Without remote settings every tunable keeps its built-in value.
    explicit RemoteService(services::IRemoteSettings* remote) : _remote(remote) {}

    // Days since install before the store review prompt; 3 unless the service says otherwise.
    int NATIVE_REVIEW_PERIOD() const;

private:
    services::IRemoteSettings* _remote;
};

}  // namespace nuv::remote
