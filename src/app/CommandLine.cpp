/*
 * Turns the argument list into an Options value or a one-line error. ParseCommandLine walks the
 * arguments once and looks each flag up in two tables: switches, which set a bool through a member
 * pointer, and value flags, which hand their text to a setter. The first error ends the walk, and
 * the options then hold only what came before it. A repeated flag overwrites its earlier value.
 */
#include "app/CommandLine.h"

#include <functional>
#include <map>
#include <optional>

namespace app {

namespace {
// Stores the value; the error when the value cannot be used.
using Setter = std::function<std::string(Options&, const std::string&)>;

// "WIDTHxHEIGHT", each side a whole number within the bounds.
std::string SetSize(Options& options, const std::string& value) {
    const std::string error = "--size needs WIDTHxHEIGHT, from " + std::to_string(Options::MIN_WIDTH) + "x" +
                              std::to_string(Options::MIN_HEIGHT) + " to " +
                              std::to_string(Options::MAX_SIDE) + "x" + std::to_string(Options::MAX_SIDE);
    const size_t x = value.find('x');
    // Both sides must have one to five characters. The upper bound also keeps the sums below from
    // overflowing: the largest is 99999. "800x600" has its x at 3 and leaves three characters
    // after it.
    if (x == std::string::npos || x == 0 || x > 5 || value.size() - x - 1 > 5 || value.size() == x + 1)
        return error;
    int sides[2] = {0, 0};
    const std::string parts[2] = {value.substr(0, x), value.substr(x + 1)};
    for (int i = 0; i < 2; ++i) {
        for (char c : parts[i]) {
            // Signs, spaces and a second x all end here, so "800x600x2" is refused.
            if (c < '0' || c > '9') return error;
            sides[i] = sides[i] * 10 + (c - '0');
        }
    }
    if (sides[0] < Options::MIN_WIDTH || sides[1] < Options::MIN_HEIGHT || sides[0] > Options::MAX_SIDE ||
        sides[1] > Options::MAX_SIDE)
        return error;
    // Written only once both sides have passed, so a refused size leaves the defaults in place.
    options.width = sides[0];
    options.height = sides[1];
    return {};
}

const std::map<std::string, Setter>& ValueFlags() {
    static const std::map<std::string, Setter> flags{
        {"--data-dir",
         [](Options& o, const std::string& v) {
             o.dataDir = v;
             return std::string();
         }},
        {"--cdn",
         [](Options& o, const std::string& v) {
             o.cdnUrl = v;
             return std::string();
         }},
        {"--remote-config",
         [](Options& o, const std::string& v) {
             o.remoteConfig = v;
             return std::string();
         }},
        {"--script",
         [](Options& o, const std::string& v) {
             o.script = v;
             return std::string();
         }},
        {"--size", SetSize},
    };
    return flags;
}

// A new switch needs only a bool in Options and an entry here; two names may share one member, as
// --help and -h do.
const std::map<std::string, bool Options::*>& SwitchFlags() {
    static const std::map<std::string, bool Options::*> flags{
        {"--verbose", &Options::verbose}, {"--headless", &Options::headless},
        {"--help", &Options::help},       {"-h", &Options::help},
        {"--version", &Options::version}, {"--draw-every-frame", &Options::drawEveryFrame},
    };
    return flags;
}
}  // namespace

ParsedCommandLine ParseCommandLine(const std::vector<std::string>& arguments) {
    ParsedCommandLine parsed;
    for (size_t i = 0; i < arguments.size(); ++i) {
        std::string flag = arguments[i];
        std::optional<std::string> value;
        if (const size_t eq = flag.find('='); flag.starts_with("--") && eq != std::string::npos) {
            value = flag.substr(eq + 1);
            flag.resize(eq);
        }
        if (auto sw = SwitchFlags().find(flag); sw != SwitchFlags().end()) {
            // Even "--verbose=" is refused, because the optional is set although its text is
            // empty.
            if (value) {
                parsed.error = flag + " takes no value";
                return parsed;
            }
            parsed.options.*(sw->second) = true;
            continue;
        }
        auto setter = ValueFlags().find(flag);
        if (setter == ValueFlags().end()) {
            parsed.error = "unknown option: " + arguments[i];
            return parsed;
        }
        if (!value) {
            if (i + 1 >= arguments.size()) {
                parsed.error = flag + " needs a value";
                return parsed;
            }
            // The next argument is taken as it stands, whatever it begins with, and the increment
            // keeps the loop from reading it again as a flag. This is how "--script -" gets its
            // dash.
            value = arguments[++i];
        }
        // Catches both "--cdn=" and an empty argument after the flag. An empty string in Options
        // means the flag was not given, so it cannot be accepted as a value.
        if (value->empty()) {
            parsed.error = flag + " needs a value";
            return parsed;
        }
        parsed.error = setter->second(parsed.options, *value);
        if (!parsed.error.empty()) return parsed;
    }
    return parsed;
}

// The default size is spelled out in the text and has to be changed together with Options::width
// and Options::height.
std::string UsageText(const std::string& program) {
    return "Usage: " + program +
           " [options]\n"
           "\n"
           "  --data-dir DIR        keep every file in DIR (default: the XDG folders,\n"
           "                        ~/.config/rhymes, ~/.local/share/rhymes, ~/.cache/rhymes\n"
           "                        and ~/.local/state/rhymes)\n"
           "  --cdn URL             content CDN base URL\n"
           "  --remote-config URL   remote settings document (URL or file path)\n"
           "  --verbose             keep the log on\n"
           "  --headless            no window; draw offscreen\n"
           "  --size WIDTHxHEIGHT   the window's size at start, or the offscreen surface's\n"
           "                        (default 1280x720)\n"
           "  --draw-every-frame    draw every frame in full, even when nothing changed\n"
           "  --script FILE         run a script of commands ('-' reads standard input);\n"
           "                        time is then simulated, 1/60 s per frame\n"
           "  --help                show this text\n"
           "  --version             show the version\n";
}

}  // namespace app
