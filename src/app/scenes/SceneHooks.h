// What the main scene's screens ask of each other and of the hub, as the hooks they are
// handed: a screen never reaches another screen's statics itself. Main thread only.
#pragma once

#include "playlist/VideoDownloadFlow.h"
#include "push/CloudMessaging.h"

class Playlist;
class Toast;

namespace scenes {

// The download flow's view of the scene: the playlist's buttons and toast, the hub's
// downloader and sounds, the connectivity check, the player's up-next picture and the
// playlist's answer to a failed download.
VideoDownloadFlow::Hooks SceneHooks(Playlist& playlist, Toast& toast);

// Push messages ask and offer through the dialog manager registered last, as generic
// dialogs whose way out of the app passes the parental gate.
CloudMessaging::AskHook PushQuestions();
CloudMessaging::OfferHook PushOffers();
// One frame task on the dialog manager at a time waits for its dialogs to close.
CloudMessaging::AfterDialogsHook PushAfterDialogs();

}  // namespace scenes
