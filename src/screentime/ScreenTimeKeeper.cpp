/*
 * Runs a three-phase state machine once a frame: it counts playing time, lets a running video go
 * on for a while after the limit, then holds the app in a break. Each frame reads the player
 * hooks, adds the frame's time, asks ScreenTime what is left and moves the phase on that answer.
 * The warning clock is drawn last from the same reading, so it agrees with the phase just chosen.
 */
#include "screentime/ScreenTimeKeeper.h"

#include <cmath>
#include <cstdio>
#include <nlohmann/json.hpp>

#include "device/Sounds.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/World.h"
#include "platform/services/DateClock.h"
#include "platform/services/Platform.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "screentime/BreakScreen.h"
#include "screentime/ScreenTime.h"

namespace {}  // namespace

bool ScreenTimeKeeper::Counts() const { return platform && platform->preferences; }

// Dereferences the platform and its preferences, so callers check Counts() first.
ScreenTime ScreenTimeKeeper::Today() const {
    return ScreenTime(*platform->preferences, *platform->dateClock);
}

void ScreenTimeKeeper::GiveExtraTime() {
    if (Counts()) Today().GiveExtraTime();
}

void ScreenTimeKeeper::Start() {
    if (Counts() && Today().LimitReached()) EnterBreak();
}

void ScreenTimeKeeper::Update() {
    if (!Counts()) return;
    const bool open = isPlayerOpen && isPlayerOpen();
    // A minimised app may still be playing, but nobody is watching it.
    const bool playing = open && !world().applicationPaused() && isVideoPlaying && isVideoPlaying();
    // Game time: a stall or a debugger counts as a short frame, never as minutes.
    const float delta = world().time().deltaTime();
    // Read once a frame, after the frame's counting: a reading is several lookups in the
    // preference store.
    std::optional<int> left;
    switch (_phase) {
        case Phase::Counting:
            if (playing) Count(delta);
            left = Today().SecondsLeft();
            if (left && *left == 0) {
                if (playing) {
                    _phase = Phase::Grace;
                    _grace = 0;
                } else {
                    EnterBreak();
                }
            }
            break;
        case Phase::Grace:
            // A paused video neither counts nor uses up the grace, so the phase can outlast
            // GRACE_SECONDS of real time.
            if (playing) {
                Count(delta);
                _grace += delta;
            }
            left = Today().SecondsLeft();
            // The video ended (the playlist then closes the player) or the child left it.
            if (!open || _grace >= GRACE_SECONDS) EnterBreak();
            break;
        case Phase::Break:
            left = Today().SecondsLeft();
            // Both a lifted limit (empty) and newly given time (above 0) end the break. Until then
            // a player that gets opened is closed again on the next update.
            if (!left || *left > 0) {
                _phase = Phase::Counting;
                if (auto* screen = breakScreen.Get()) screen->Hide();
            } else if (open && closePlayer) {
                closePlayer();
            }
            break;
    }
    // During the grace `left` is 0, so the clock stays up at 0:00; a break or a closed player
    // passes nothing, which hides it.
    ShowWarning(open && _phase != Phase::Break ? left : std::nullopt);
}

// Carries the fraction over, so short frames are not lost: three frames of 0.4 s reach 1.2, store
// 1 second and keep 0.2. This also spares the store a write on every frame.
void ScreenTimeKeeper::Count(float seconds) {
    _unsaved += seconds;
    if (_unsaved < 1) return;
    const float whole = std::floor(_unsaved);
    _unsaved -= whole;
    Today().AddSeconds(static_cast<int>(whole));
}

void ScreenTimeKeeper::EnterBreak() {
    // Set before the hook runs, so MayPlayOn() already answers no while the player closes.
    _phase = Phase::Break;
    if (isPlayerOpen && isPlayerOpen() && closePlayer) closePlayer();
    if (auto* screen = breakScreen.Get()) screen->Show();
}

void ScreenTimeKeeper::ShowWarning(std::optional<int> left) {
    engine::SceneObject* clock = warningClock.Get();
    if (!clock) return;
    const bool show = left && *left <= WARNING_SECONDS;
    if (clock->activeSelf() != show) {
        clock->SetActive(show);
        if (show) {
            // A clock that appears at 300 seconds speaks now and again at 60; one that appears at
            // 45 speaks only once.
            SayWarning();
            // Appearing in the last minute, it has just said so.
            _lastWarningSaid = *left <= LAST_WARNING_SECONDS;
        }
    }
    // Several frames share one second, so the pie and text are touched only when the number
    // changes.
    if (!show || *left == _shownSeconds) return;
    _shownSeconds = *left;
    if (!_lastWarningSaid && *left <= LAST_WARNING_SECONDS) {
        SayWarning();
        _lastWarningSaid = true;
    }
    // `left` is at most WARNING_SECONDS here, so the share stays within 0 to 1: 150 seconds give
    // half a pie and "2:30".
    if (auto* pie = warningPie.Get()) pie->fillAmount = float(*left) / WARNING_SECONDS;
    char text[16];
    std::snprintf(text, sizeof text, "%d:%02d", *left / 60, *left % 60);
    if (auto* label = warningText.Get()) label->SetText(text);
}

void ScreenTimeKeeper::SayWarning() {
    if (IHubServices* services = hub.Get())
        if (Sounds* sounds = services->sounds()) sounds->PlayAudio(SoundClips::NEARLYBREAK);
}

void ScreenTimeKeeper::Describe(nlohmann::json& out) const {
    // Indexed by the phase's value, so the names must keep the order of Phase.
    static const char* const NAMES[] = {"counting", "grace", "break"};
    out["phase"] = NAMES[static_cast<int>(_phase)];
    out["grace"] = _grace;
}
