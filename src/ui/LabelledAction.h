// One button of a generic dialog: its label and what a tap on it does. An absent action
// means the tap only closes the dialog.
#pragma once

#include <functional>
#include <string>
#include <utility>

namespace misc {

class LabelledAction {
public:
    using Action = std::function<void()>;

    LabelledAction(std::string label, Action action) : action(std::move(action)), label(std::move(label)) {}

    Action action;
    std::string label;
};

}  // namespace misc
