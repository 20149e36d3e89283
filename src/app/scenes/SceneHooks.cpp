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
#include "playlist/Playlist.h"
#include "ui/Dialogs.h"
#include "ui/GenericDialog.h"

namespace scenes {

namespace {
struct AfterDialogs {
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
gui::SpritePtr PromoPicture(const promo::PromoAppList& apps, const std::string& link) {
    for (const auto& app : apps)
        if (app && app->googleUrl == link) return app->thumbnail();
    return nullptr;
}
}  // namespace

VideoDownloadFlow::Hooks SceneHooks(Playlist& playlist, Toast& toast, Master& hub) {
    auto self = playlist.handle<Playlist>();
    auto toastHandle = toast.handle<Toast>();
    auto services = hub.handle<Master>();
    return {
        .buttons = engine::BindWeak(self, &Playlist::Buttons),
        .downloader = [services] { return services ? services->downloader() : nullptr; },
        .isOnline = [services] { return services && services->internet()->Status(); },
        .showToast =
            [toastHandle](const std::string& message) {
                if (auto* shown = toastHandle.Get()) shown->ShowToast(message, {});
            },
        .playSound =
            [services](SoundClips clip) {
                if (auto* master = services.Get()) master->sounds()->PlayAudio(clip);
            },
        .refreshUpNext = nullptr,
        .downloadFailed =
            [self, toastHandle](IMedia& media, bool networkError) {
                Playlist* playlist = self.Get();
                if (!playlist) return;
                playlist->OnTappedDownloadFailed(media, networkError);
                // A banner still saying "downloading" would contradict the card.
                if (Toast* shown = toastHandle.Get();
                    shown && shown->IsShowing(VideoDownloadFlow::DOWNLOADING_TOAST))
                    shown->ShowToast(VideoDownloadFlow::DOWNLOAD_FAILED_TOAST, {});
            },
    };
}

CloudMessaging::AskHook PushQuestions(engine::Handle<ui::dialogs::Dialogs> manager) {
    return [manager](const std::string& head, const std::string& text, std::function<void()> onYes,
                     std::function<void()> onNo) {
        ui::dialogs::Dialogs* dialogs = manager.Get();
        if (!dialogs) return false;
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

CloudMessaging::OfferHook PushOffers(engine::Handle<ui::dialogs::Dialogs> manager,
                                     std::function<promo::PromoAppList()> promoApps) {
    return
        [manager, promoApps = std::move(promoApps)](const std::string& head, const std::string& text,
                                                    const std::string& link, std::function<void()> onOpen) {
            ui::dialogs::Dialogs* dialogs = manager.Get();
            if (!dialogs || dialogs->isAnyDialogOpened) return false;
            auto open = engine::BindWeak(manager, &ui::dialogs::Dialogs::ShowGated, std::move(onOpen));
            dialogs->ShowGenericDialogDirect(head, text, {misc::LabelledAction(N_("Open"), open)}, true);
            if (auto* generic = dialogs->genericDialog())
                generic->SetPicture(promoApps ? PromoPicture(promoApps(), link) : nullptr);
            return true;
        };
}

CloudMessaging::AfterDialogsHook PushAfterDialogs(engine::Handle<ui::dialogs::Dialogs> manager) {
    auto state = std::make_shared<AfterDialogs>();
    return [manager, state](std::function<void()> then) {
        ui::dialogs::Dialogs* dialogs = manager.Get();
        if (!dialogs) return false;
        state->then = std::move(then);
        // A task still waiting runs on this manager and takes the new follow-up.
        if (state->waiting) return true;
        state->waiting = true;
        dialogs->StartCoroutine(RunAfterDialogs(manager, state));
        return true;
    };
}

}  // namespace scenes
