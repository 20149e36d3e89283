// Reading the app's `dump` trees and driving its common gestures (the parental gate, a
// download) from an end-to-end test.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "AppSession.h"

namespace e2e {

inline constexpr const char* GRID = "Canvas/Grid/Content/MediaButton";
inline constexpr const char* GATE = "Dialogs/ParentalDialog";
inline constexpr const char* GENERIC = "Dialogs/GenericDialog";
inline constexpr const char* SETTINGS = "Dialogs/SettingsDialog";
inline constexpr const char* SWITCHES = "Dialogs/SettingsDialog/Panel/SettingsPanel";
inline constexpr const char* PLAYER_SCREEN = "Canvas/VideoSceneUIManager";

std::string Button(int index);

// The fields a component of `type` adds to a dump node; null when it has none.
Json Component(const Json& node, const std::string& type);

// The subtree of a `dump PATH` answer; null when the command failed.
Json Tree(AppSession& app, const std::string& path);

// One component's fields of the object at `path`.
Json Fields(AppSession& app, const std::string& path, const std::string& type);

bool IsActive(AppSession& app, const std::string& path);

// The path, below `path`, of the active button whose label reads `label`.
std::string ButtonLabelled(AppSession& app, const std::string& path, const std::string& label);

// Runs simulated time in small steps until `done` holds; false when `seconds` passed.
template <typename Predicate>
bool WaitUntil(AppSession& app, double seconds, Predicate done, double step = 0.25) {
    for (double waited = 0; waited <= seconds; waited += step) {
        if (done()) return true;
        if (!app.Send("wait " + std::to_string(step)).value("ok", false)) return false;
    }
    return done();
}

// For what runs on the real clock, as a video does while frames race through simulated
// time: runs frames in small steps until `done` holds; false after `seconds` of real time.
template <typename Predicate>
bool WaitUntilRealTime(AppSession& app, double seconds, Predicate done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < deadline) {
        if (done()) return true;
        if (!app.Send("wait 0.25").value("ok", false)) return false;
    }
    return done();
}

int Status(AppSession& app, int button);

// Media button statuses as the app numbers them.
inline constexpr int PLAY = 0, DOWNLOAD = 1, PLAYING = 3;

// Taps a not-cached button and waits until its video is cached.
void Download(AppSession& app, int button);

// Reads the digits the gate asks for from its dump and taps them.
void PassGate(AppSession& app);

void OpenSettings(AppSession& app);

// The catalogue rows as the app ships them, in grid order.
Json CatalogueRows();

// A content CDN in `cdn` of short clips under the catalogue's paths for the first `count`
// rows, so that a whole video ends in a moment of real time; the options point the app
// at it.
LaunchOptions ShortClipCdn(const fs::path& cdn, int count, double seconds = 2.0);

// Mean colour of a square in the middle of a saved frame.
struct Rgb {
    double r = 0, g = 0, b = 0;
};
std::optional<Rgb> CentreColour(const fs::path& png, int half = 40);

std::vector<fs::path> FilesUnder(const fs::path& folder);

}  // namespace e2e
