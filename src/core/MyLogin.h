// A start-up component that repeats the hub's screen settings and remote-constant set-up
// for a scene that carries it.
#pragma once

#include "platform/engine/Component.h"

class MyLogin : public engine::Component {
protected:
    void Awake() override;
};
