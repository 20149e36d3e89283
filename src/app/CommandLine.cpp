#include "app/CommandLine.h"

#include <functional>
#include <map>
#include <optional>

namespace app {

namespace {
using Setter = std::function<void(Options&, const std::string&)>;

const std::map<std::string, Setter>& ValueFlags() {
    static const std::map<std::string, Setter> flags{
        {"--data-dir", [](Options& o, const std::string& v) { o.dataDir = v; }},
        {"--cdn", [](Options& o, const std::string& v) { o.cdnUrl = v; }},
        {"--remote-config", [](Options& o, const std::string& v) { o.remoteConfig = v; }},
        {"--script", [](Options& o, const std::string& v) { o.script = v; }},
    };
    return flags;
}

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
            value = arguments[++i];
        }
        if (value->empty()) {
            parsed.error = flag + " needs a value";
            return parsed;
        }
        setter->second(parsed.options, *value);
    }
    return parsed;
}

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
           "  --draw-every-frame    draw every frame in full, even when nothing changed\n"
           "  --script FILE         run a script of commands ('-' reads standard input);\n"
           "                        time is then simulated, 1/60 s per frame\n"
           "  --help                show this text\n"
           "  --version             show the version\n";
}

}  // namespace app
