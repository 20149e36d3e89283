// What the main scene's screens ask of each other and of the hub, as the hooks they are
// handed by the scene builder: a screen never reaches another screen or the hub itself.
// Main thread only.
#pragma once

#include <functional>

#include "platform/engine/Handle.h"
#include "playlist/VideoDownloadFlow.h"
#include "promo/PromoApp.h"
#include "push/CloudMessaging.h"

class Master;
class Playlist;
class Toast;

namespace ui::dialogs {
class Dialogs;
}

namespace scenes {

// The download flow's view of the scene: the playlist's buttons and toast, the hub's
// downloader and sounds, the connectivity check and the playlist's answer to a failed
// download. The player view adds the up-next refresh once it is built.
VideoDownloadFlow::Hooks SceneHooks(Playlist& playlist, Toast& toast, Master& hub);

// Push messages ask and offer through the scene's dialog manager, as generic dialogs
// whose way out of the app passes the parental gate; once the manager is gone with its
// scene they show nothing. An offer shows the icon of the promoted app it links to when
// `promoApps` lists it.
CloudMessaging::AskHook PushQuestions(engine::Handle<ui::dialogs::Dialogs> dialogs);
CloudMessaging::OfferHook PushOffers(engine::Handle<ui::dialogs::Dialogs> dialogs,
                                     std::function<promo::PromoAppList()> promoApps);
// One frame task on the dialog manager at a time waits for its dialogs to close.
CloudMessaging::AfterDialogsHook PushAfterDialogs(engine::Handle<ui::dialogs::Dialogs> dialogs);

}  // namespace scenes
