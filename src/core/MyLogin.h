// A start-up component that repeats the hub's screen settings and remote-constant set-up
// for a scene that carries it, on the system actions (none: only the constants) and the
// constants it is handed.
#pragma once

#include "platform/engine/Component.h"

class AppGlobalConst;

namespace services {
class ISystem;
}

class MyLogin : public engine::Component {
public:
    MyLogin(services::ISystem* system, AppGlobalConst& constants) : _system(system), _constants(constants) {}

protected:
    void Awake() override;

private:
    services::ISystem* _system;
    AppGlobalConst& _constants;
};
