// A start-up component that repeats the hub's screen settings and remote-constant set-up
// for a scene that carries it, on the system actions it is handed (none: only the
// constants).
#pragma once

#include "platform/engine/Component.h"

namespace services {
class ISystem;
}

class MyLogin : public engine::Component {
public:
    explicit MyLogin(services::ISystem* system) : _system(system) {}

protected:
    void Awake() override;

private:
    services::ISystem* _system;
};
