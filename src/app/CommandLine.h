// The command line of the rhymes binary:
//   --data-dir DIR   one folder for every file (default: the XDG folders, AppFolders.h)
//   --cdn URL        the content CDN base URL
//   --remote-config URL   where the remote settings document is fetched from
//   --verbose        keep the log on
//   --headless       no window: an offscreen surface
//   --size WxH       the window's size at start, or the offscreen surface's
//   --draw-every-frame   no savings: every frame drawn in full (a reference to compare with)
//   --script FILE    run a script (see ScriptDriver.h); "-" reads standard input
//   --help, --version
// Both "--flag VALUE" and "--flag=VALUE" are accepted.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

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

struct ParsedCommandLine {
    Options options;
    std::string error;  // set when the line cannot be used; the usage text follows it
};

ParsedCommandLine ParseCommandLine(const std::vector<std::string>& arguments);
std::string UsageText(const std::string& program);

}  // namespace app
