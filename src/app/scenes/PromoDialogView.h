// The more-apps dialog's template: a panel with a title, a close button, a sideways
// scrolling grid of the promoted apps' large images and a loading panel with a
// progress bar and text over it. The dialog manager clones it on first request.
#pragma once

#include "platform/engine/Handle.h"
#include "platform/engine/Template.h"

class FileUtils;
class Master;

namespace scenes {

// The dialog loads from the hub's promo catalogue.
// The art comes from `files`, which must outlive every dialog the template makes.
engine::Template MakePromoDialogTemplate(FileUtils& files, engine::Handle<Master> hub);

}  // namespace scenes
