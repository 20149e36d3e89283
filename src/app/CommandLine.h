// The command line of the rhymes binary. One table (CommandLineOptions()) lists every option
// with its value's name and its description: the parser, the usage text and the man page's
// SYNOPSIS and OPTIONS (written by tools/manpage at build time) all come from it.
// Both "--flag VALUE" and "--flag=VALUE" are accepted.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/services/Error.h"

namespace app {

struct Options {
    static constexpr int MIN_WIDTH = 320, MIN_HEIGHT = 180, MAX_SIDE = 8192;

    std::filesystem::path dataDir;  // empty: the XDG folders
    std::string cdnUrl;
    std::string remoteConfig;
    bool verbose = false;
    bool headless = false;
    int width = 1280, height = 720;
    bool drawEveryFrame = false;
    std::string script;  // empty: none; "-": standard input
    bool help = false;
    bool version = false;
};

struct CommandLineOption {
    using Setter = std::function<services::ErrorOr<>(Options&, const std::string&)>;

    std::string flag;   // "--data-dir"
    std::string alias;  // a short form ("-h"), or empty
    // The value's name ("DIR"); empty for a switch.
    std::string value;
    // For the usage text: its lines, which follow the flag in a column of their own.
    std::vector<std::string> help;
    // For the man page: roff text, which may use .I, .B and the other font requests.
    std::string manual;
    // A value option stores its value, or fails when it cannot be used.
    Setter set;
    bool Options::*on = nullptr;  // what a switch turns on
};

const std::vector<CommandLineOption>& CommandLineOptions();

// Fails when the line cannot be used; the usage text follows the error.
services::ErrorOr<Options> ParseCommandLine(const std::vector<std::string>& arguments);
std::string UsageText(const std::string& program);

}  // namespace app
