// Drives a running app from a text script, one command per line, for end-to-end tests
// and demonstrations (`rhymes --headless --script FILE`). Time is simulated: every frame
// is 1/60 s and nothing sleeps. Blank lines and lines starting with '#' are skipped;
// every command prints exactly one line of JSON, normally {"cmd": ..., "ok": ...}:
//
//   wait SECONDS          run frames for that much simulated time
//   frames N              run N frames
//   tap PATH              press and release (two frames) at the centre of the object,
//                         which must be active and on the canvas
//   drag PATH DX DY       press at the centre of the object, move by DX, DY reference
//                         pixels over DRAG_FRAMES frames, release (a swipe)
//   press KEY             a key down, then up (two frames); SDL key names: Escape, Space,
//                         Left, F11, AC Back, a ...
//   type TEXT             the rest of the line as typed text (one frame)
//   waitfor COND TIMEOUT  run frames until COND holds, at most TIMEOUT seconds
//   dump [PATH]           the object tree (or the subtree at PATH)
//   prefs                 the stored preferences: one object, exactly key -> value
//   shot FILE.png         save what was last drawn
//   quit                  stop here (so does the end of the script, or the app quitting)
//
// Conditions: PATH or `active PATH` (exists and active in the hierarchy), `inactive PATH`
// (exists, not active), `exists PATH`, `missing PATH`, `prefs KEY=VALUE` (the stored value
// equals VALUE; numbers compare as numbers). Paths are World::Find paths and may hold
// spaces. Main thread only.
#pragma once

#include <functional>
#include <istream>
#include <nlohmann/json.hpp>
#include <ostream>
#include <string>
#include <string_view>

namespace engine {
class World;
}
namespace gui {
class Renderer;
}
namespace services {
class IDateClock;
class Language;
class IPreferenceStore;
}  // namespace services

namespace app {

struct ScriptEnvironment {
    engine::World& world;
    // One frame: pending window events, World::RunFrame, drawing.
    std::function<void()> runFrame;
    gui::Renderer* renderer = nullptr;  // null: screenshots fail
    services::IPreferenceStore* preferences = nullptr;
    const services::IDateClock* dateClock = nullptr;
    services::Language* language = nullptr;
};

class ScriptDriver {
public:
    static constexpr int FRAMES_PER_SECOND = 60;
    static constexpr double MAX_SECONDS = 3600;  // per wait: a typo must not hang a test run
    static constexpr int DRAG_FRAMES = 10;

    ScriptDriver(ScriptEnvironment environment, std::ostream& out);

    // Runs lines until the end, `quit` or the app quitting; true when every command
    // succeeded.
    bool Run(std::istream& script);
    // One line; false when its command failed. Prints its result line.
    bool Execute(std::string_view line);
    bool stopped() const { return _stopped; }

private:
    using Result = nlohmann::json;

    Result Wait(std::string_view argument);
    Result Frames(std::string_view argument);
    Result Tap(std::string_view path);
    Result Drag(std::string_view argument);
    Result Press(std::string_view key);
    Result Type(std::string_view text);
    Result WaitFor(std::string_view argument);
    Result Dump(std::string_view path);
    Result Prefs();
    Result Shot(std::string_view file);

    // Runs up to `frames` frames, stopping early if the app quits; returns those run.
    int RunFrames(int frames);
    bool PreferenceEquals(const std::string& key, const std::string& expected) const;
    void Print(const Result& result);

    ScriptEnvironment _env;
    std::ostream& _out;
    bool _stopped = false;
};

}  // namespace app
