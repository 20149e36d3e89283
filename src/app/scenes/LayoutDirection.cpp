/*
 * Passes the language's direction to the world, a null language counting as left to right.
 */
#include "app/scenes/LayoutDirection.h"

#include "platform/engine/World.h"
#include "platform/services/Language.h"

namespace scenes {

void LayoutDirection::Follow() { world().SetRightToLeft(language && language->IsRightToLeft()); }

}  // namespace scenes
