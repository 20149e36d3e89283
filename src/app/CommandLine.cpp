/*
 * Turns the arguments into an Options and writes the usage text, both from the table in
 * CommandLineOptions(). Each row is either a switch, with a pointer to the bool it sets, or a
 * value option, with a setter that stores or refuses the text. ParseCommandLine() goes from left
 * to right, finds the row for each flag and applies it at once; the first failure ends the parse
 * and no Options is returned. A new option needs a field in Options and a row in the table, and no
 * change to the parser.
 */
#include "app/CommandLine.h"

#include <optional>

namespace app {

namespace {

// "WIDTHxHEIGHT", each side a whole number within the bounds.
services::ErrorOr<> SetSize(Options& options, const std::string& value) {
    // Made up front because every refusal below returns the same text, with the bounds taken from
    // Options.
    const auto error =
        services::Fail("--size needs WIDTHxHEIGHT, from " + std::to_string(Options::MIN_WIDTH) + "x" +
                       std::to_string(Options::MIN_HEIGHT) + " to " + std::to_string(Options::MAX_SIDE) +
                       "x" + std::to_string(Options::MAX_SIDE));
    const size_t x = value.find('x');
    // Each side must have one to five characters, which refuses "x720" and "1280x" and keeps the
    // sums below at 99999 or less, so an int cannot overflow. For "1280x720", x is 4 and 8 - 4 - 1
    // leaves 3 characters for the height.
    if (x == std::string::npos || x == 0 || x > 5 || value.size() - x - 1 > 5 || value.size() == x + 1)
        return error;
    int sides[2] = {0, 0};
    const std::string parts[2] = {value.substr(0, x), value.substr(x + 1)};
    for (int i = 0; i < 2; ++i) {
        for (char c : parts[i]) {
            // Also refuses signs, spaces and a second 'x': "1x2x3" splits into "1" and "2x3".
            if (c < '0' || c > '9') return error;
            // "720" builds up as 7, 72, 720.
            sides[i] = sides[i] * 10 + (c - '0');
        }
    }
    if (sides[0] < Options::MIN_WIDTH || sides[1] < Options::MIN_HEIGHT || sides[0] > Options::MAX_SIDE ||
        sides[1] > Options::MAX_SIDE)
        return error;
    // Written only after both sides have passed, so a refused value leaves the size as it was.
    options.width = sides[0];
    options.height = sides[1];
    return {};
}

// Stores a text value as it is.
CommandLineOption::Setter Store(std::string Options::*field) {
    // The member pointer is captured by value, so the setter can stay in the static table and work
    // on whichever Options it is given.
    return [field](Options& o, const std::string& v) {
        o.*field = v;
        return services::ErrorOr<>();
    };
}

// The counterpart of Store() for path fields, which need their own member pointer type; the text
// is converted on assignment and not checked.
CommandLineOption::Setter StorePath(std::filesystem::path Options::*field) {
    return [field](Options& o, const std::string& v) {
        o.*field = v;
        return services::ErrorOr<>();
    };
}

// The alias counts only when there is one; without that test an empty argument would match the
// first row that has no alias.
const CommandLineOption* Find(const std::string& flag) {
    for (const CommandLineOption& option : CommandLineOptions())
        if (option.flag == flag || (!option.alias.empty() && option.alias == flag)) return &option;
    return nullptr;
}

}  // namespace

// Built on the first call and constant afterwards, so the pointers Find() returns stay valid. A
// switch has an empty setter, which must not be called, and a value option leaves `on` null; the
// parser tells them apart by `on`.
const std::vector<CommandLineOption>& CommandLineOptions() {
    static const std::vector<CommandLineOption> options{
        {"--data-dir",
         "",
         "DIR",
         {"keep every file in DIR (default: the XDG folders,", "~/.config/rhymes, ~/.local/share/rhymes,",
          "~/.cache/rhymes and ~/.local/state/rhymes)"},
         "Keep every file of the app in\n.I DIR\n(created if needed; it must be writable) instead of the "
         "folders listed under FILES.",
         StorePath(&Options::dataDir)},
        {"--cdn",
         "",
         "URL",
         {"content CDN base URL"},
         "The content CDN base URL for this run; the stored CDN path is left as it is.",
         Store(&Options::cdnUrl)},
        {"--remote-config",
         "",
         "URL",
         {"remote settings document (URL or file path)"},
         "The remote settings document: an http(s) or file URL, or a file path.",
         Store(&Options::remoteConfig)},
        {"--verbose",
         "",
         "",
         {"keep the log on"},
         "Keep the log on (it goes to standard error).",
         {},
         &Options::verbose},
        {"--headless",
         "",
         "",
         {"no window; draw offscreen"},
         "No window: draw into an offscreen surface, with no sound device.",
         {},
         &Options::headless},
        {"--size",
         "",
         "WIDTHxHEIGHT",
         {"the window's size at start, or the offscreen", "surface's (default 1280x720)"},
         "The window's size at start, or the offscreen surface's: 1280x720 unless given, from 320x180 to "
         "8192x8192. The app fills a window of any shape.",
         SetSize},
        {"--draw-every-frame",
         "",
         "",
         {"draw every frame in full, even when nothing changed"},
         "Draw every frame in full, even when nothing on it changed: a reference to compare the savings "
         "with.",
         {},
         &Options::drawEveryFrame},
        {"--script",
         "",
         "FILE",
         {"run a script of commands ('-' reads standard input);", "time is then simulated, 1/60 s per frame"},
         "Run a script of commands, one per line\n.RB ( \\- \" reads standard input).\"\nTime is simulated, "
         "1/60 s per frame. Every command prints one line of JSON. The commands are\n.BR wait \", \" frames "
         "\", \" tap \", \" press \", \" type \", \" waitfor \", \" dump \", \" prefs \", \" shot \" and \" "
         "quit ;\nthe README of the source describes them.",
         Store(&Options::script)},
        {"--help", "-h", "", {"show this text"}, "Print the usage text.", {}, &Options::help},
        {"--version", "", "", {"show the version"}, "Print the version.", {}, &Options::version},
    };
    return options;
}

// Expects the arguments without the program's name, which would be refused as an unknown option.
// When a value option is repeated, the last one wins.
services::ErrorOr<Options> ParseCommandLine(const std::vector<std::string>& arguments) {
    using services::Fail;
    Options options;
    for (size_t i = 0; i < arguments.size(); ++i) {
        std::string flag = arguments[i];
        std::optional<std::string> value;
        // Splits at the first '=' only, so a value may contain more of them: "--cdn=a=b" gives
        // "a=b". Short forms are not split, so "-h=1" is looked up whole and refused.
        if (const size_t eq = flag.find('='); flag.starts_with("--") && eq != std::string::npos) {
            value = flag.substr(eq + 1);
            flag.resize(eq);
        }
        const CommandLineOption* option = Find(flag);
        if (!option) return Fail("unknown option: " + arguments[i]);
        if (option->on) {
            // "--verbose=" is refused too: its value is present but empty, which differs from no
            // value at all.
            if (value) return Fail(flag + " takes no value");
            options.*(option->on) = true;
            continue;
        }
        if (!value) {
            if (i + 1 >= arguments.size()) return Fail(flag + " needs a value");
            // Takes the next argument whatever it looks like, which lets "-" reach --script, and
            // steps over it so that it is not read as a flag.
            value = arguments[++i];
        }
        // Catches both "--cdn=" and a separate empty argument, so an empty text field in Options
        // means the option was not given.
        if (value->empty()) return Fail(flag + " needs a value");
        if (auto stored = option->set(options, *value); !stored) return Fail(stored.error());
    }
    return options;
}

std::string UsageText(const std::string& program) {
    constexpr size_t COLUMN = 24;
    std::string text = "Usage: " + program + " [options]\n\n";
    for (const CommandLineOption& option : CommandLineOptions()) {
        std::string left = "  " + (option.alias.empty() ? "" : option.alias + ", ") + option.flag;
        if (!option.value.empty()) left += " " + option.value;
        // A long flag has its description start on the next line.
        if (left.size() >= COLUMN) {
            text += left + "\n";
            left.clear();
        }
        for (const std::string& line : option.help) {
            // Pads the flag to the column on the first line and, once left is cleared, makes a
            // plain indent for the others. "  --size WIDTHxHEIGHT" has 21 characters and gets 3
            // spaces. A row needs at least one help line, or a short flag is never printed.
            left.resize(COLUMN, ' ');
            text += left + line + "\n";
            left.clear();
        }
    }
    return text;
}

}  // namespace app
