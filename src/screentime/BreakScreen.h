// The "Time for a break!" screen: it covers the whole app, takes every tap meant for
// what lies below, and says its message aloud when it appears. A child has no way out;
// its one button asks a grown-up through the scene's hook (the parental gate, then the
// choice of more time or another limit). Main thread only.
#pragma once

#include <functional>

#include "core/IHubServices.h"
#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"

class BreakScreen : public engine::Component {
public:
    static constexpr const char* TITLE = "Time for a break!";
    static constexpr const char* MESSAGE = "See you tomorrow.";

    // Set by the scene: what the grown-ups' button does, and the hub that says the message.
    std::function<void()> askGrownUp;
    engine::Handle<IHubServices> hub;

    void Show();
    void Hide();
    bool IsShown() const;
    void OnGrownUpsClicked();
};
