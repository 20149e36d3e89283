// The more-apps dialog's template: a panel with a title, a close button, a sideways
// scrolling grid of the promoted apps' large images and a loading panel with a
// progress bar and text over it. The dialog manager clones it on first request.
#pragma once

#include "platform/engine/Template.h"

namespace scenes {

engine::Template MakePromoDialogTemplate();

}  // namespace scenes
