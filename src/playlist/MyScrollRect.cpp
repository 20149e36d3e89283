/*
 * Adds the drag factor to the scroll view's own description.
 */
#include "playlist/MyScrollRect.h"

#include <nlohmann/json.hpp>

void MyScrollRect::Describe(nlohmann::json& out) const {
    ScrollView::Describe(out);
    out["scrollFactor"] = scrollFactor;
}
