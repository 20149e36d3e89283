/*
 * Makes the callbacks that join the download flow and the push messages to the scene. Each target
 * is bound weakly, so a hook may outlive the screen it talks to. The push hooks turn a message
 * into a generic dialog, with the way onward going through ShowGated, or hold a follow-up back
 * until the dialogs have closed. That waiting is a frame task on the dialog manager, which shares
 * a small state object with the hook that started it.
 */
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
// Shared by the hook and its frame task. There is room for one follow-up, so a newer one replaces
// the one before; `waiting` is true from the start of a task until it is about to run the
// follow-up.
struct AfterDialogs {
    std::function<void()> then;
    bool waiting = false;
};

// Looks at the start of each frame, after whatever a tap did: a dialog that closes and
// opens the next one within one frame (a question's Yes opening the gate) never counts
// as all closed.
engine::Task RunAfterDialogs(engine::Handle<ui::dialogs::Dialogs> manager,
                             std::shared_ptr<AfterDialogs> state) {
    // Waits at least one frame even when no dialog is open. An empty manager handle ends the wait
    // as well.
    do co_await engine::NextFrame{};
    while (manager && manager->isAnyDialogOpened);
    // The flag is cleared and the follow-up moved out before it runs, so a follow-up that asks for
    // another wait starts a new task and its request is not lost.
    state->waiting = false;
    if (auto then = std::exchange(state->then, nullptr)) then();
}

// The icon of the promoted app the link leads to, when the promo catalogue has it.
gui::SpritePtr PromoPicture(const promo::PromoAppList& apps, const std::string& link) {
    // Entries may be null and are skipped. The link must equal the app's address exactly.
    for (const auto& app : apps)
        if (app && app->googleUrl == link) return app->thumbnail();
    return nullptr;
}

// A banner still saying "downloading" would contradict the card.
void CorrectDownloadingToast(Toast* toast) {
    if (toast->IsShowing(VideoDownloadFlow::DOWNLOADING_TOAST))
        toast->ShowToast(VideoDownloadFlow::DOWNLOAD_FAILED_TOAST, {});
}

bool Ask(ui::dialogs::Dialogs* dialogs, const std::string& head, const std::string& text,
         std::function<void()> onYes, std::function<void()> onNo) {
    // Yes does not run `onYes` directly but hands it to the gate.
    auto yes = engine::BindWeak(dialogs, &ui::dialogs::Dialogs::ShowGated, std::move(onYes));
    auto no = [onNo = std::move(onNo),
               close = engine::BindWeak(dialogs, &ui::dialogs::Dialogs::CloseGenericDialog)] {
        // The answer to No is optional; the dialog is closed either way, after the answer has run.
        if (onNo) onNo();
        close();
    };
    dialogs->ShowGenericDialogDirect(
        head, text, {misc::LabelledAction(N_("Yes"), yes), misc::LabelledAction(N_("No"), no)}, false);
    return true;
}

bool Offer(ui::dialogs::Dialogs* dialogs, const std::function<promo::PromoAppList()>& promoApps,
           const std::string& head, const std::string& text, const std::string& link,
           std::function<void()> onOpen) {
    // Unlike a question, an offer gives way to a dialog that is already open, and false tells the
    // caller it was not shown.
    if (dialogs->isAnyDialogOpened) return false;
    auto open = engine::BindWeak(dialogs, &ui::dialogs::Dialogs::ShowGated, std::move(onOpen));
    dialogs->ShowGenericDialogDirect(head, text, {misc::LabelledAction(N_("Open"), open)}, true);
    // Set even when no app matches, so the dialog is given an empty picture and not left with an
    // earlier one.
    if (auto* generic = dialogs->genericDialog())
        generic->SetPicture(promoApps ? PromoPicture(promoApps(), link) : nullptr);
    return true;
}

// A task still waiting runs on this manager and takes the new follow-up.
bool AfterAllClosed(ui::dialogs::Dialogs* dialogs, const std::shared_ptr<AfterDialogs>& state,
                    std::function<void()> then) {
    state->then = std::move(then);
    if (state->waiting) return true;
    // Set before the task starts, so a second request made during the wait only swaps the
    // follow-up.
    state->waiting = true;
    dialogs->StartCoroutine(RunAfterDialogs(dialogs->handle<ui::dialogs::Dialogs>(), state));
    return true;
}
}  // namespace

VideoDownloadFlow::Hooks SceneHooks(Playlist& playlist, Toast& toast, Master& hub) {
    auto toastHandle = toast.handle<Toast>();
    auto services = hub.handle<Master>();
    return {
        .buttons = engine::BindWeak(&playlist, &Playlist::Buttons),
        .downloader = engine::BindWeak(services, &Master::downloader),
        .isOnline = engine::BindWeak(services, [](Master* master) { return master->internet()->Status(); }),
        .showToast = engine::BindWeak(
            toastHandle, [](Toast* shown, const std::string& message) { shown->ShowToast(message, {}); }),
        .playSound = engine::BindWeak(
            services, [](Master* master, SoundClips clip) { master->sounds()->PlayAudio(clip); }),
        .refreshUpNext = nullptr,
        .downloadFailed =
            [failed = engine::BindWeak(&playlist, &Playlist::OnTappedDownloadFailed),
             correctToast = engine::BindWeak(toastHandle, &CorrectDownloadingToast)](IMedia& media,
                                                                                     bool networkError) {
                // The playlist answers the failure first; then the banner is changed, if it still
                // speaks of downloading.
                failed(media, networkError);
                correctToast();
            },
    };
}

CloudMessaging::AskHook PushQuestions(engine::Handle<ui::dialogs::Dialogs> manager) {
    return engine::BindWeak(std::move(manager), &Ask);
}

CloudMessaging::OfferHook PushOffers(engine::Handle<ui::dialogs::Dialogs> manager,
                                     std::function<promo::PromoAppList()> promoApps) {
    return engine::BindWeak(std::move(manager), &Offer, std::move(promoApps));
}

CloudMessaging::AfterDialogsHook PushAfterDialogs(engine::Handle<ui::dialogs::Dialogs> manager) {
    // The state is made once per hook, and copies of the hook share it. Calling this function
    // twice gives two independent waits.
    return engine::BindWeak(std::move(manager), &AfterAllClosed, std::make_shared<AfterDialogs>());
}

}  // namespace scenes
