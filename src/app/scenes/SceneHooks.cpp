#include "app/scenes/SceneHooks.h"

#include <memory>
#include <utility>

#include "core/Master.h"
#include "device/QbInternet.h"
#include "device/Sounds.h"
#include "platform/engine/BindWeak.h"
#include "platform/engine/Task.h"
#include "platform/services/Tr.h"
#include "player/Toast.h"
#include "player/VideoSceneUIManager.h"
#include "playlist/Playlist.h"
#include "ui/Dialogs.h"
#include "ui/GenericDialog.h"
#include "ui/HubServices.h"

namespace scenes {

namespace {
struct AfterDialogs {
    engine::Handle<ui::dialogs::Dialogs> manager;
    std::function<void()> then;
    bool waiting = false;
};

// Looks at the start of each frame, after whatever a tap did: a dialog that closes and
// opens the next one within one frame (a question's Yes opening the gate) never counts
// as all closed.
engine::Task RunAfterDialogs(engine::Handle<ui::dialogs::Dialogs> manager,
                             std::shared_ptr<AfterDialogs> state) {
    do co_await engine::NextFrame{};
    while (manager && manager->isAnyDialogOpened);
    state->waiting = false;
    if (auto then = std::exchange(state->then, nullptr)) then();
}

// The icon of the promoted app the link leads to, when the promo catalogue has it.
gui::SpritePtr PromoPicture(const std::string& link) {
    for (const auto& app : ui::hub::PromoApps())
        if (app && app->googleUrl == link) return app->thumbnail();
    return nullptr;
}
}  // namespace

VideoDownloadFlow::Hooks SceneHooks(Playlist& playlist, Toast& toast) {
    auto self = playlist.handle<Playlist>();
    auto toastHandle = toast.handle<Toast>();
    return {
        .buttons = engine::BindWeak(self, &Playlist::Buttons),
        .downloader = [] { return Master::instance()->downloader(); },
        .isOnline = [] { return QbInternet::Status(); },
        .showToast =
            [toastHandle](const std::string& message) {
                if (auto* shown = toastHandle.Get()) shown->ShowToast(message, {});
            },
        .playSound = [](SoundClips clip) { Master::instance()->sounds()->PlayAudio(clip); },
        .refreshUpNext =
            [self] {
                if (auto* screen = VideoSceneUIManager::instance; self && screen) screen->RefreshUpNext();
            },
        .downloadFailed =
            [self, toastHandle](IMedia& media, bool networkError) {
                Playlist* playlist = self.Get();
                if (!playlist) return;
                playlist->OnTappedDownloadFailed(media, networkError);
                // A banner still saying "downloading" would contradict the card.
                if (Toast* shown = toastHandle.Get(); shown && shown->IsShowing(VideoDownloadFlow::DOWNLOADING_TOAST))
                    shown->ShowToast(VideoDownloadFlow::DOWNLOAD_FAILED_TOAST, {});
            },
    };
}

CloudMessaging::AskHook PushQuestions() {
    return [](const std::string& head, const std::string& text, std::function<void()> onYes,
              std::function<void()> onNo) {
        ui::dialogs::Dialogs* dialogs = ui::hub::DialogManager();
        if (!dialogs) return false;
        engine::Handle<ui::dialogs::Dialogs> manager(dialogs);
        auto yes = engine::BindWeak(manager, &ui::dialogs::Dialogs::ShowGated, std::move(onYes));
        auto no = [manager, onNo = std::move(onNo)] {
            if (onNo) onNo();
            if (auto* current = manager.Get())
                if (auto* generic = current->genericDialog()) generic->Close();
        };
        dialogs->ShowGenericDialogDirect(
            head, text, {misc::LabelledAction(N_("Yes"), yes), misc::LabelledAction(N_("No"), no)}, false);
        return true;
    };
}

CloudMessaging::OfferHook PushOffers() {
    return [](const std::string& head, const std::string& text, const std::string& link,
              std::function<void()> onOpen) {
        ui::dialogs::Dialogs* dialogs = ui::hub::DialogManager();
        if (!dialogs || dialogs->isAnyDialogOpened) return false;
        engine::Handle<ui::dialogs::Dialogs> manager(dialogs);
        auto open = engine::BindWeak(manager, &ui::dialogs::Dialogs::ShowGated, std::move(onOpen));
        dialogs->ShowGenericDialogDirect(head, text, {misc::LabelledAction(N_("Open"), open)}, true);
        if (auto* generic = dialogs->genericDialog()) generic->SetPicture(PromoPicture(link));
        return true;
    };
}

CloudMessaging::AfterDialogsHook PushAfterDialogs() {
    auto state = std::make_shared<AfterDialogs>();
    return [state](std::function<void()> then) {
        ui::dialogs::Dialogs* dialogs = ui::hub::DialogManager();
        if (!dialogs) return false;
        state->then = std::move(then);
        // A manager gone with its scene took its task along: the next one starts afresh.
        if (state->waiting && state->manager.Get() == dialogs) return true;
        state->manager = engine::Handle<ui::dialogs::Dialogs>(dialogs);
        state->waiting = true;
        dialogs->StartCoroutine(RunAfterDialogs(state->manager, state));
        return true;
    };
}

}  // namespace scenes
