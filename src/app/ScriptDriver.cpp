/*
 * Reads a script line by line, turns each command into input events, frames or queries on the
 * world, and prints the outcome as JSON. Execute splits the line, hands the argument to one
 * handler and merges the handler's result with the command name before Print writes it. Handlers
 * report failure through an "ok" member, so Run carries on to the next line and remembers that one
 * failed. Simulated time advances through RunFrames, which stops once the world is asked to quit.
 */
#include "app/ScriptDriver.h"

#include <charconv>
#include <cmath>
#include <nlohmann/json.hpp>
#include <optional>
#include <variant>

#include "platform/engine/Key.h"
#include "platform/engine/World.h"
#include "platform/services/PreferenceStore.h"
#include "platform/ui/Renderer.h"

namespace app {

namespace {
std::string_view Trim(std::string_view text) {
    const auto space = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!text.empty() && space(text.front())) text.remove_prefix(1);
    while (!text.empty() && space(text.back())) text.remove_suffix(1);
    return text;
}

// The whole text must be one finite number: "1.5" gives 1.5, while "1.5s", "inf" and an empty text
// give nothing. from_chars ignores the locale, so the decimal point is a dot everywhere.
std::optional<double> ParseNumber(std::string_view text) {
    double value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

nlohmann::json Failure(std::string error) { return {{"ok", false}, {"error", std::move(error)}}; }

nlohmann::json PreferenceJson(const services::PreferenceValue& value) {
    return std::visit([](const auto& v) { return nlohmann::json(v); }, value);
}

// A condition of `waitfor`, evaluated before every frame.
struct Condition {
    enum class Kind { Active, Inactive, Exists, Missing, Prefs } kind = Kind::Active;
    std::string subject;  // a path, or a preference key
    std::string value;    // prefs only
};

// Text without a known keyword is a path that must be active, the default kind. The keywords end
// in a space, so a path such as "activeList" is not cut in two.
std::optional<Condition> ParseCondition(std::string_view text) {
    static const std::pair<std::string_view, Condition::Kind> KEYWORDS[] = {
        {"active ", Condition::Kind::Active}, {"inactive ", Condition::Kind::Inactive},
        {"exists ", Condition::Kind::Exists}, {"missing ", Condition::Kind::Missing},
        {"prefs ", Condition::Kind::Prefs},
    };
    Condition condition;
    for (auto [keyword, kind] : KEYWORDS) {
        if (text.starts_with(keyword)) {
            condition.kind = kind;
            text = Trim(text.substr(keyword.size()));
            break;
        }
    }
    if (text.empty()) return std::nullopt;
    if (condition.kind == Condition::Kind::Prefs) {
        // The key ends at the first '=', so "a=b=c" asks for the value "b=c" under "a". The value
        // may be empty; the key may not.
        const size_t eq = text.find('=');
        if (eq == std::string_view::npos || eq == 0) return std::nullopt;
        condition.subject = std::string(text.substr(0, eq));
        condition.value = std::string(text.substr(eq + 1));
    } else {
        condition.subject = std::string(text);
    }
    return condition;
}
}  // namespace

ScriptDriver::ScriptDriver(ScriptEnvironment environment, std::ostream& out)
    : _env(std::move(environment)), _out(out) {}

bool ScriptDriver::Run(std::istream& script) {
    bool allOk = true;
    std::string line;
    while (!_stopped && std::getline(script, line)) {
        // A failed command does not end the script; it turns the final result to false.
        if (!Execute(line)) allOk = false;
        if (_env.world.quitRequested()) _stopped = true;
    }
    return allOk;
}

bool ScriptDriver::Execute(std::string_view line) {
    line = Trim(line);
    if (line.empty() || line.front() == '#') return true;
    const size_t space = line.find_first_of(" \t");
    const std::string command(line.substr(0, space));
    // Kept untrimmed at the front for type, whose text may begin with spaces: with two spaces
    // after the command, the second one is typed.
    const std::string_view argument =
        space == std::string_view::npos ? std::string_view{} : line.substr(space + 1);
    const std::string_view trimmed = Trim(argument);

    Result result;
    if (command == "wait")
        result = Wait(trimmed);
    else if (command == "frames")
        result = Frames(trimmed);
    else if (command == "tap")
        result = Tap(trimmed);
    else if (command == "drag")
        result = Drag(trimmed);
    else if (command == "press")
        result = Press(trimmed);
    else if (command == "type")
        result = Type(argument);
    else if (command == "waitfor")
        result = WaitFor(trimmed);
    else if (command == "dump")
        result = Dump(trimmed);
    else if (command == "prefs") {
        // The one command whose line is the bare object: its members are the keys.
        Result prefs = Prefs();
        // Printed without the "cmd" member that the other commands get. Success is judged by
        // whether there is a store, since a preference might itself be named "ok".
        Print(prefs);
        return _env.preferences != nullptr;
    } else if (command == "shot")
        result = Shot(trimmed);
    else if (command == "quit") {
        _stopped = true;
        _env.world.Quit();
        result = {{"ok", true}};
    } else
        result = Failure("unknown command");

    // The handler's members are laid over the command name; "ok" then decides what Execute
    // returns, and a result lacking it counts as failed.
    Result output = {{"cmd", command}};
    output.update(result);
    Print(output);
    return output.value("ok", false);
}

// The quit flag is tested before each frame, so the count returned may be below the one asked for,
// and is 0 if the app had quit already.
int ScriptDriver::RunFrames(int frames) {
    int run = 0;
    while (run < frames && !_env.world.quitRequested()) {
        _env.runFrame();
        ++run;
    }
    return run;
}

ScriptDriver::Result ScriptDriver::Wait(std::string_view argument) {
    const std::optional<double> seconds = ParseNumber(argument);
    if (!seconds || *seconds < 0 || *seconds > MAX_SECONDS)
        return Failure("wait needs seconds from 0 to " + std::to_string(int(MAX_SECONDS)));
    // Rounded to the nearest frame: 1.5 seconds are 90 frames and 0.01 seconds (0.6 of a frame)
    // are 1. The limit of 3600 seconds makes 216000 frames, well within an int.
    const int frames = RunFrames(static_cast<int>(std::lround(*seconds * FRAMES_PER_SECOND)));
    return {{"ok", true}, {"frames", frames}, {"time", _env.world.time().time()}};
}

ScriptDriver::Result ScriptDriver::Frames(std::string_view argument) {
    int frames = -1;
    // Just a whole number passes: for "2.5" the parse stops at the dot, short of the end, and the
    // command fails.
    auto [end, error] = std::from_chars(argument.data(), argument.data() + argument.size(), frames);
    if (argument.empty() || error != std::errc() || end != argument.data() + argument.size() || frames < 0 ||
        frames > MAX_SECONDS * FRAMES_PER_SECOND)
        return Failure("frames needs a count from 0 to " +
                       std::to_string(int(MAX_SECONDS * FRAMES_PER_SECOND)));
    const int run = RunFrames(frames);
    return {{"ok", true}, {"frames", run}, {"time", _env.world.time().time()}};
}

ScriptDriver::Result ScriptDriver::Tap(std::string_view path) {
    if (path.empty()) return Failure("tap needs a path");
    // A user looks at a new screen before tapping it; a press any sooner would be ignored.
    while (_env.world.time().realtimeSinceStartup() < _env.world.pressesIgnoredUntil()) RunFrames(1);
    // Looked up after the waiting frames, because those may have created, moved or removed the
    // object.
    engine::SceneObject* object = _env.world.Find(path);
    if (!object) return Failure("no object at " + std::string(path));
    if (!object->activeInHierarchy()) return Failure("object is inactive: " + std::string(path));
    const engine::Rect rect = engine::WorldRect(*object);
    // An object scaled to nothing (a button not popped in yet) cannot be pressed either.
    if (rect.width <= 0 || rect.height <= 0) return Failure("object has no size: " + std::string(path));
    const engine::Vec2 centre = rect.Center();
    // Nothing receives a press outside the canvas: say so rather than tap nothing.
    if (const engine::Vec2 canvas = _env.world.canvasSize();
        !engine::Rect{0, 0, canvas.x, canvas.y}.Contains(centre))
        return Failure("object is off the canvas: " + std::string(path));
    engine::Input& input = _env.world.input();
    // Press and release fall in separate frames, so the app sees the button held for one frame
    // before it goes up.
    input.MouseMove(centre);
    input.MouseButtonDown(0, centre);
    RunFrames(1);
    input.MouseButtonUp(0, centre);
    RunFrames(1);
    return {{"ok", true}, {"path", path}, {"x", centre.x}, {"y", centre.y}};
}

ScriptDriver::Result ScriptDriver::Drag(std::string_view argument) {
    // The path may hold spaces: the offsets are the last two words.
    std::string_view rest = argument;
    float offset[2] = {0, 0};
    // Works backwards from the end: "Canvas/My List 0 -300" first gives -300 to offset[1], then 0
    // to offset[0], and leaves the path "Canvas/My List".
    for (int i = 1; i >= 0; --i) {
        while (!rest.empty() && rest.back() == ' ') rest.remove_suffix(1);
        const size_t space = rest.rfind(' ');
        // A space must precede each number, so a line with no path before the offsets fails here
        // too.
        if (space == std::string_view::npos) return Failure("drag needs a path and two offsets");
        const std::string_view word = rest.substr(space + 1);
        const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), offset[i]);
        if (error != std::errc() || end != word.data() + word.size() || std::abs(offset[i]) > 10000)
            return Failure("drag offsets must be numbers of pixels: " + std::string(word));
        rest = rest.substr(0, space);
    }
    const std::string path(rest);
    engine::SceneObject* object = _env.world.Find(path);
    if (!object || !object->activeInHierarchy()) return Failure("no active object at " + path);
    // The start is fixed before the press; the drag does not follow the object if it moves under
    // the pointer.
    const engine::Vec2 start = engine::WorldRect(*object).Center();
    engine::Input& input = _env.world.input();
    input.MouseMove(start);
    input.MouseButtonDown(0, start);
    RunFrames(1);
    for (int step = 1; step <= DRAG_FRAMES; ++step) {
        // Each position is worked out from the start, not from the last position, so rounding does
        // not add up: a DX of 50 gives 5, 10 and so on up to 50.
        const float f = float(step) / DRAG_FRAMES;
        input.MouseMove({start.x + offset[0] * f, start.y + offset[1] * f});
        RunFrames(1);
    }
    const engine::Vec2 end{start.x + offset[0], start.y + offset[1]};
    input.MouseButtonUp(0, end);
    RunFrames(1);
    return {{"ok", true}, {"path", path}, {"x", end.x}, {"y", end.y}};
}

ScriptDriver::Result ScriptDriver::Press(std::string_view name) {
    const std::optional<engine::Key> key = engine::KeyFromName(name);
    if (!key) return Failure("unknown key: " + std::string(name));
    _env.world.input().KeyDown(*key);
    RunFrames(1);
    _env.world.input().KeyUp(*key);
    RunFrames(1);
    return {{"ok", true}, {"key", name}};
}

ScriptDriver::Result ScriptDriver::Type(std::string_view text) {
    // Only the separator after the command goes; spaces inside the text stay.
    while (!text.empty() && (text.back() == '\r' || text.back() == '\n')) text.remove_suffix(1);
    if (text.empty()) return Failure("type needs text");
    _env.world.input().TextInput(std::string(text));
    RunFrames(1);
    return {{"ok", true}, {"text", text}};
}

ScriptDriver::Result ScriptDriver::WaitFor(std::string_view argument) {
    // The timeout is the last word, since a path or a value may hold spaces: "prefs name=My List
    // 5" waits up to 5 seconds for "My List".
    const size_t split = argument.find_last_of(" \t");
    if (split == std::string_view::npos) return Failure("waitfor needs a condition and a timeout");
    const std::optional<double> timeout = ParseNumber(argument.substr(split + 1));
    if (!timeout || *timeout < 0 || *timeout > MAX_SECONDS)
        return Failure("waitfor needs a timeout from 0 to " + std::to_string(int(MAX_SECONDS)) + " seconds");
    const std::string_view conditionText = Trim(argument.substr(0, split));
    const std::optional<Condition> condition = ParseCondition(conditionText);
    if (!condition) return Failure("cannot read the condition: " + std::string(conditionText));
    // Checked before the loop because PreferenceEquals uses the store without testing it.
    if (condition->kind == Condition::Kind::Prefs && !_env.preferences) return Failure("no preference store");

    const auto holds = [&] {
        if (condition->kind == Condition::Kind::Prefs)
            return PreferenceEquals(condition->subject, condition->value);
        // Found again on each test: the object may appear, vanish or be replaced between frames,
        // so a kept pointer could dangle.
        engine::SceneObject* object = _env.world.Find(condition->subject);
        switch (condition->kind) {
            case Condition::Kind::Active:
                return object && object->activeInHierarchy();
            case Condition::Kind::Inactive:
                return object && !object->activeInHierarchy();
            case Condition::Kind::Exists:
                return object != nullptr;
            case Condition::Kind::Missing:
                return object == nullptr;
            case Condition::Kind::Prefs:
                break;
        }
        return false;
    };
    const int limit = static_cast<int>(std::lround(*timeout * FRAMES_PER_SECOND));
    int frames = 0;
    for (;;) {
        // Tested before the limit, so a timeout of 0 still checks once and the state after the
        // last frame counts. A limit of 3 frames gives up to 4 tests.
        if (holds()) return {{"ok", true}, {"condition", conditionText}, {"frames", frames}};
        if (frames >= limit || _env.world.quitRequested()) break;
        frames += RunFrames(1);
    }
    return {{"ok", false}, {"condition", conditionText}, {"frames", frames}, {"error", "timeout"}};
}

// Compares by the stored type: a text must match character for character, so "5" is not "5.0",
// while a stored integer 5 equals both. The value comes from All, and a key absent there does not
// match.
bool ScriptDriver::PreferenceEquals(const std::string& key, const std::string& expected) const {
    if (!_env.preferences->HasKey(key)) return false;
    const auto all = _env.preferences->All();
    auto it = all.find(key);
    if (it == all.end()) return false;
    if (const auto* text = std::get_if<std::string>(&it->second)) return *text == expected;
    const std::optional<double> wanted = ParseNumber(expected);
    if (!wanted) return false;
    // A double holds any 32-bit integer exactly, so this test has no rounding; "5.5" cannot match
    // 5.
    if (const auto* number = std::get_if<int32_t>(&it->second)) return double(*number) == *wanted;
    const double stored = std::get<float>(it->second);
    // The store keeps 32-bit floats: "0.1" must match the float nearest to it.
    return static_cast<float>(*wanted) == static_cast<float>(stored);
}

ScriptDriver::Result ScriptDriver::Dump(std::string_view path) {
    if (path.empty()) return {{"ok", true}, {"tree", _env.world.Dump()}};
    engine::SceneObject* object = _env.world.Find(path);
    if (!object) return Failure("no object at " + std::string(path));
    return {{"ok", true}, {"tree", _env.world.Dump(object)}};
}

ScriptDriver::Result ScriptDriver::Prefs() {
    // Carries its own "cmd", because Execute prints this result as it stands.
    if (!_env.preferences) return {{"cmd", "prefs"}, {"ok", false}, {"error", "no preference store"}};
    // Starts as an object so that an empty store prints {} and not null.
    Result out = Result::object();
    for (const auto& [key, value] : _env.preferences->All()) out[key] = PreferenceJson(value);
    return out;
}

ScriptDriver::Result ScriptDriver::Shot(std::string_view file) {
    if (file.empty()) return Failure("shot needs a file name");
    if (!_env.renderer) return Failure("no renderer");
    if (const auto saved = _env.renderer->SaveScreenshot(std::string(file)); !saved)
        return Failure(saved.error().message);
    return {{"ok", true}, {"file", file}};
}

void ScriptDriver::Print(const Result& result) {
    // Text from the script or the scene may be any bytes; the line must stay valid JSON.
    _out << result.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
    // Flushed per command, so a program reading the output through a pipe sees a result before the
    // next command runs.
    _out.flush();
}

}  // namespace app
