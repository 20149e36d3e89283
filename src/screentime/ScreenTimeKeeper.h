// Counts today's screen time while a video plays and enforces the daily limit. Time
// counts only while the player is open and playing (not paused, not on the grid, not
// while the app is minimised or in the background). Five minutes before the limit a
// clock in the player's corner shows the time left as a shrinking pie, with the minutes
// beside it, and a voice says that a break is near when it appears and again at one
// minute. A limit reached during a
// video lets that video play to its end, for GRACE_SECONDS of playing at most; then, or
// at once when the limit is found reached with no video playing (a later start, a lower
// limit), the player closes and the break screen covers the app until a grown-up gives
// more time or changes the limit. The scene sets the hooks. Main thread only.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "core/IHubServices.h"
#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"

namespace gui {
class Image;
class Text;
}  // namespace gui
namespace services {
struct Platform;
}

class BreakScreen;
class ScreenTime;

class ScreenTimeKeeper : public engine::Component {
public:
    static constexpr float GRACE_SECONDS = 5 * 60;
    static constexpr int WARNING_SECONDS = 5 * 60;
    static constexpr int LAST_WARNING_SECONDS = 60;

    enum class Phase { Counting, Grace, Break };

    // Set by the scene. The platform whose preferences count the day's minutes; nothing
    // is counted without one.
    const services::Platform* platform = nullptr;
    std::function<bool()> isPlayerOpen;
    std::function<bool()> isVideoPlaying;
    std::function<void()> closePlayer;
    engine::Handle<BreakScreen> breakScreen;
    engine::Handle<IHubServices> hub;                  // says the warning
    engine::Handle<engine::SceneObject> warningClock;  // in the player's corner
    engine::Handle<gui::Image> warningPie;             // filled by the share of the five minutes left
    engine::Handle<gui::Text> warningText;

    // Another ScreenTime::EXTRA_MINUTES for today: a break ends on the next frame.
    void GiveExtraTime();
    // Whether the next video may start by itself: not once the limit is reached.
    bool MayPlayOn() const { return _phase == Phase::Counting; }
    Phase phase() const { return _phase; }

    void Describe(nlohmann::json& out) const override;

protected:
    void Start() override;
    void Update() override;

private:
    // Whether there are preferences to count in.
    bool Counts() const;
    ScreenTime Today() const;
    void Count(float seconds);
    void EnterBreak();
    // `left` is today's seconds left while the player is open, nothing otherwise.
    void ShowWarning(std::optional<int> left);
    void SayWarning();

    Phase _phase = Phase::Counting;
    float _unsaved = 0;  // the part of a second not yet counted
    float _grace = 0;
    int _shownSeconds = -1;         // the clock's text, to change it only when the minute or second does
    bool _lastWarningSaid = false;  // since the clock appeared
};
