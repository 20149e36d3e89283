// One button of a generic dialog: its label and what a tap on it does. An absent action
// means the tap only closes the dialog. A destructive one (it deletes something) is
// painted so that it stands out from the safe choice.
#pragma once

#include <functional>
#include <string>
#include <utility>

namespace misc {

class LabelledAction {
public:
    using Action = std::function<void()>;

    LabelledAction(std::string label, Action action, bool destructive = false)
        : action(std::move(action)), label(std::move(label)), destructive(destructive) {}

    Action action;
    std::string label;
    bool destructive;
};

}  // namespace misc
