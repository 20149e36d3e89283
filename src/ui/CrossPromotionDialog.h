// A plain dialog with the base show and close, for scene content that wants one.
#pragma once

#include "ui/DialogBase.h"

namespace ui::dialogs {

class CrossPromotionDialog : public DialogBase {};

}  // namespace ui::dialogs
