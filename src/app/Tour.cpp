/*
 * Walks the app through a demonstration when there is no display, saving a numbered screenshot and
 * printing a sentence for each step. RunTour starts the app headless for the main tour, then again
 * for each other window shape and language, with one Tour object and one data folder shared by
 * all. Each run goes through RunSteps, and a step starts from the screen the one before it left.
 * Steps tap and press through a ScriptDriver, then check the scene itself. The main tour must come
 * first: it downloads the rhyme that later runs play.
 */
#include "app/Tour.h"

#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <iostream>
#include <nlohmann/json.hpp>
#include <system_error>
#include <vector>

#include "app/App.h"
#include "platform/engine/RectTransform.h"
#include "platform/engine/World.h"
#include "platform/services/DateClock.h"
#include "platform/services/Language.h"
#include "platform/services/PreferenceStore.h"
#include "platform/services/Tr.h"
#include "platform/ui/GridLayout.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/VideoImage.h"
#include "player/VideoPlayerManager.h"
#include "player/VideoSceneUIManager.h"
#include "playlist/MediaObject.h"
#include "screentime/GrownUpsPanel.h"
#include "screentime/ScreenTime.h"
#include "ui/ParentalDialog.h"

namespace app {

namespace fs = std::filesystem;

namespace {
// Scene paths as World::Find takes them; they must be kept in step with the names in the scene, or
// the steps that use them fail.
constexpr const char* FIRST_RHYME = "Canvas/Grid/Content/MediaButton[0]";
constexpr const char* GRID_CONTENT = "Canvas/Grid/Content";
constexpr const char* SETTINGS_BUTTON = "Canvas/MainInteractables/Settings";
constexpr const char* PLAYER = "Canvas/VideoPlayer";
constexpr const char* VIDEO = "Canvas/VideoPlayer/VideoPanel/Video";
constexpr const char* CONTROL_BAR = "Canvas/VideoPlayer/ControlBar";
constexpr const char* HOME_BUTTON = "Canvas/VideoPlayer/ControlBar/Home";
constexpr const char* GATE = "Dialogs/ParentalDialog";
// A prefix: the digit is added to it, so the key for 7 ends in Panel/Key7.
constexpr const char* GATE_KEY = "Dialogs/ParentalDialog/Panel/Key";
constexpr const char* SETTINGS = "Dialogs/SettingsDialog";
constexpr const char* GROWN_UPS_TAB = "Dialogs/SettingsDialog/Panel/GrownUpsTab";
constexpr const char* GROWN_UPS = "Dialogs/SettingsDialog/Panel/GrownUpsPanel";
constexpr const char* PAUSED_SYMBOL = "Canvas/VideoPlayer/VideoPanel/PausedSymbol";
constexpr const char* WARNING_CLOCK = "Canvas/VideoPlayer/ScreenTimeClock";
constexpr const char* BREAK_SCREEN = "BreakScreen";
// The limit the tour sets for a moment, in minutes.
constexpr int TOUR_LIMIT = 15;
constexpr const char* MUSIC_SWITCH = "Dialogs/SettingsDialog/Panel/SettingsPanel/BGMusic";

// Long enough for the pop-in of the grid and the open and close animations to settle,
// so that the screenshots show still screens.
constexpr double SETTLE_SECONDS = 1.5;
// Counted in simulated seconds by RunUntil and in real seconds by RunUntilRealTime.
constexpr double STEP_TIMEOUT_SECONDS = 30;
constexpr double PLAY_SECONDS = 3;

// A fresh, private folder named <prefix>XXXXXX under the runtime folder when there is one
// (it lives in memory and is the user's own), else under the temporary folder.
std::optional<fs::path> MakeFreshFolder(const std::string& prefix) {
    std::vector<fs::path> bases;
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && fs::path(runtime).is_absolute())
        bases.emplace_back(runtime);
    // The overloads that take an error code report trouble without throwing; a missing temporary
    // folder then comes back as an empty path, which the loop skips.
    std::error_code error;
    bases.push_back(fs::temp_directory_path(error));
    for (const fs::path& base : bases) {
        if (base.empty() || !fs::is_directory(base, error)) continue;
        // mkdtemp writes the chosen name over the six X's, so it needs a string it may change. It
        // makes the folder with access for the owner alone and fails rather than take an existing
        // one.
        std::string pattern = (base / (prefix + "XXXXXX")).string();
        if (mkdtemp(pattern.data())) return fs::path(pattern);
    }
    return std::nullopt;
}

// Null both when nothing is at the path and when the object lacks the component, so callers need
// one test.
template <typename T>
T* Find(engine::World& world, const std::string& path) {
    engine::SceneObject* object = world.Find(path);
    return object ? object->GetComponent<T>() : nullptr;
}

bool ActiveAt(engine::World& world, const std::string& path) {
    engine::SceneObject* object = world.Find(path);
    return object && object->activeInHierarchy();
}

// The player is open once its view has zoomed to fill the canvas, closed once it has
// shrunk away.
float PlayerWidth(engine::World& world) {
    engine::SceneObject* player = world.Find(PLAYER);
    return player ? engine::WorldRect(*player).width : 0;
}

// Read afresh each time: a scene reload would have replaced the button.
std::optional<MediaStatus> RhymeStatus(engine::World& world) {
    auto* rhyme = Find<MediaObject>(world, FIRST_RHYME);
    return rhyme ? std::optional(rhyme->GetMediaStatus()) : std::nullopt;
}

bool VideoPlaying(engine::World& world) {
    auto* video = Find<VideoPlayerManager>(world, VIDEO);
    return video && video->IsVideoPlaying();
}

// Playing and past its start: the picture moves on the real clock, which the simulated
// one races ahead of.
bool VideoMoving(engine::World& world) {
    auto* video = Find<VideoPlayerManager>(world, VIDEO);
    return video && video->IsVideoPlaying() && video->GetSliderValue() > 0;
}

// Whether the picture lies wholly above the control bar.
bool PictureAboveControls(engine::World& world) {
    auto* image = Find<gui::VideoImage>(world, VIDEO);
    engine::SceneObject* bar = world.Find(CONTROL_BAR);
    if (!image || !bar || image->picture().height <= 0) return false;
    const engine::Rect picture = image->picture();
    // y grows downwards, so the picture's bottom edge is y + height. One unit of overlap is
    // allowed: a bottom at 640 passes with the bar at 639, but not at 638.
    return picture.y + picture.height <= engine::WorldRect(*bar).y + 1;
}

// Both pointers are dereferenced, so the environment handed to the tour needs a preference store
// and a date clock.
ScreenTime Today(const ScriptEnvironment& environment) {
    return ScreenTime(*environment.preferences, *environment.dateClock);
}

std::string Digits(const std::vector<int>& digits) {
    std::string text;
    for (size_t i = 0; i < digits.size(); ++i) text += (i ? ", " : "") + std::to_string(digits[i]);
    return text;
}
}  // namespace

bool TourWanted(const Options& options) {
    const auto named = [](const char* variable) {
        const char* value = std::getenv(variable);
        // A variable that is set but empty counts as no display.
        return value && *value;
    };
    // A caller who asked for headless mode or gave a script has chosen what to run, which rules
    // the tour out.
    return !options.headless && options.script.empty() && !named("DISPLAY") && !named("WAYLAND_DISPLAY");
}

int RunTour(const Options& options) {
    // This folder is left in place at the end, since it holds the tour's results; just the
    // temporary data folder is removed.
    const std::optional<fs::path> shots = MakeFreshFolder("rhymes-tour-");
    if (!shots) {
        std::cerr << "rhymes: no display found, and no folder for the tour's screenshots could be made\n";
        return 1;
    }
    Options run = options;
    run.headless = true;
    std::optional<fs::path> ownData;
    if (run.dataDir.empty()) {
        ownData = MakeFreshFolder("rhymes-tour-data-");
        if (!ownData) {
            std::cerr << "rhymes: no display found, and no data folder for the tour could be made\n";
            return 1;
        }
        // The same folder serves the runs below, which is how a rhyme downloaded in the first is
        // ready to play in the others.
        run.dataDir = *ownData;
    }

    std::cout << "No display found, so here is a tour of Rhymes instead: the app runs without a window "
                 "and a script taps through it.\n"
              << "Screenshots: " << shots->string() << "\n"
              << "Data folder: " << run.dataDir.string() << (ownData ? " (temporary)" : "") << "\n";
    // One object for all the runs, so the step numbers go on rising and no screenshot name
    // repeats.
    Tour tour(*shots, std::cout);
    int exitCode = RunApp(run, [&tour](const ScriptEnvironment& env) { return tour.Run(env); });
    for (const auto& shape : Tour::OTHER_SHAPES) {
        // The first failed run ends the tour: its exit code is kept and returned after the
        // clean-up below.
        if (exitCode != 0) break;
        Options other = run;
        other.width = shape.width;
        other.height = shape.height;
        const std::string name = std::to_string(shape.width) + "x" + std::to_string(shape.height);
        exitCode = RunApp(other, [&](const ScriptEnvironment& env) {
            return tour.RunShape(env, name, shape.height > shape.width, shape.grownUps);
        });
    }
    for (const auto& language : Tour::OTHER_LANGUAGES) {
        if (exitCode != 0) break;
        // The app reads its language from the environment when it starts; the caller's
        // own setting comes back afterwards.
        const char* callers = std::getenv("LANGUAGE");
        // Copied, because the pointer from getenv may be invalid once setenv changes the variable.
        // An empty optional means the variable was unset, which is not the same as set to an empty
        // text.
        const std::optional<std::string> before =
            callers ? std::optional<std::string>(callers) : std::nullopt;
        setenv("LANGUAGE", language.code, 1);
        exitCode = RunApp(run, [&](const ScriptEnvironment& env) {
            return tour.RunLanguage(env, language.code, language.name);
        });
        // Put back after each run, failed or not, so neither the next pass nor the caller sees
        // this one's language.
        if (before)
            setenv("LANGUAGE", before->c_str(), 1);
        else
            unsetenv("LANGUAGE");
    }
    if (exitCode == 0) std::cout << "The tour is over: screenshots in " << shots->string() << "\n";
    // Removed after the last run has ended, since the runs share it. A data folder the caller
    // named is not deleted, and a failure to delete is ignored because the tour's result is
    // already settled.
    if (ownData) {
        std::error_code ignored;
        fs::remove_all(*ownData, ignored);
    }
    return exitCode;
}

Tour::Tour(fs::path shotFolder, std::ostream& out) : _shots(std::move(shotFolder)), _out(out) {}

int Tour::Run(const ScriptEnvironment& environment) {
    // The order matters: the rhyme must be downloaded before it plays, WarnOfBreak resumes the
    // video that PauseRhyme left paused, and MissGate and PassGate work on the gate that OpenGate
    // left open.
    return RunSteps(environment, {
                                     {"start", &Tour::Start},
                                     {"download", &Tour::TapRhyme},
                                     {"playing", &Tour::PlayRhyme},
                                     {"paused", &Tour::PauseRhyme},
                                     {"break-warning", &Tour::WarnOfBreak},
                                     {"player-closed", &Tour::ClosePlayer},
                                     {"parental-gate", &Tour::OpenGate},
                                     {"gate-try-again", &Tour::MissGate},
                                     {"settings", &Tour::PassGate},
                                     {"music-switch", &Tour::TurnSwitch},
                                 });
}

int Tour::RunShape(const ScriptEnvironment& environment, const std::string& shape, bool tall, bool grownUps) {
    // Becomes part of the file names, as in 11-start-800x600.png, until the next pass sets its
    // own.
    _shape = "-" + shape;
    // A size that begins with 8 is read as "eight", hence "an".
    _out << (shape.starts_with('8') ? "In an " : "In a ") << shape << " window:\n";
    if (grownUps)
        return RunSteps(environment, {
                                         {"start", &Tour::ShowGrid},
                                         {"parental-gate", &Tour::OpenGate},
                                         {"settings", &Tour::PassGate},
                                         {"grown-ups", &Tour::ShowGrownUps},
                                     });
    // MissGate comes without OpenGate here, as it opens the gate itself when it finds it closed.
    std::vector<Step> steps = {
        {"start", &Tour::ShowGrid},
        {"paused", &Tour::PlayCachedRhyme},
        {"player-closed", &Tour::ClosePlayer},
        {"gate-try-again", &Tour::MissGate},
    };
    // Goes last, since nothing here takes the break screen down again.
    if (tall) steps.push_back({"break", &Tour::ShowBreak});
    return RunSteps(environment, steps);
}

int Tour::RunLanguage(const ScriptEnvironment& environment, const std::string& code,
                      const std::string& name) {
    _shape = "-" + code;
    _out << "In " << name << ":\n";
    // A language stored on the Grown-ups tab beats the environment's at the start; the pass
    // switches as that tab does, but stores nothing, so a grown-up's choice stays theirs.
    if (environment.language && environment.language->code() != code) environment.language->Set(code);
    return RunSteps(environment, {
                                     {"start", &Tour::ShowGrid},
                                     {"paused", &Tour::PlayCachedRhyme},
                                     {"player-closed", &Tour::ClosePlayer},
                                     {"parental-gate", &Tour::OpenGate},
                                     {"gate-try-again", &Tour::MissGate},
                                     {"settings", &Tour::PassGate},
                                     {"grown-ups", &Tour::ShowGrownUps},
                                 });
}

int Tour::RunSteps(const ScriptEnvironment& environment, const std::vector<Step>& steps) {
    // Built anew for each run, as each RunApp call brings its own environment. ScriptEnvironment
    // holds a reference and cannot be assigned, so emplace replaces the old one.
    _env.emplace(environment);
    _driver.emplace(environment, _driverOutput);
    // The limit and the count as they were: a data folder given to the tour keeps its own.
    const int limit = Today(environment).LimitMinutes(), seconds = Today(environment).SecondsToday();
    int failed = 0;
    // Stops at the first failure, because later steps rely on the screen this one should have
    // reached. Breaking out instead of returning lets the restore below run.
    for (const Step& step : steps) {
        Outcome outcome = (this->*step.run)();
        // Reported before the check, so a failed step gets a line and a screenshot too.
        Report(++_number, step.shot, outcome);
        if (!outcome) {
            failed = 1;
            break;
        }
    }
    // Undoes what WarnOfBreak and ShowBreak did to the limit and today's count; without them it
    // writes back the same values.
    Today(environment).SetLimitMinutes(limit);
    services::IPreferenceStore& store = *environment.preferences;
    // Written straight to its key, since the steps use ScreenTime to add seconds and this has to
    // set the total.
    store.SetInt(ScreenTime::SECONDS_KEY, seconds);
    store.Save();
    return failed;
}

void Tour::Report(int number, std::string_view name, const Outcome& outcome) {
    char prefix[8];
    // Two digits keep the files in order by name: step 3 of the main run gives 03-playing.png, or
    // 03-playing-failed.png when it fails.
    std::snprintf(prefix, sizeof prefix, "%02d-", number);
    const std::string file = prefix + std::string(name) + _shape + (outcome ? "" : "-failed") + ".png";
    const nlohmann::json shot = Command("shot " + (_shots / file).string());
    _out << number << ". " << (outcome ? *outcome : "Failed: " + outcome.error().message);
    if (shot.value("ok", false))
        _out << " (screenshot " << file << ")\n";
    else
        _out << " (no screenshot: " << shot.value("error", "unknown error") << ")\n";
    _out.flush();
}

nlohmann::json Tour::Command(const std::string& line) {
    // Cleared first, so that the output holds just this command's line, which parses as one JSON
    // value.
    _driverOutput.str({});
    _driver->Execute(line);
    return nlohmann::json::parse(_driverOutput.str(), nullptr, false);
}

bool Tour::RunUntil(const std::function<bool()>& holds, double seconds) {
    // Simulated seconds, so 30 is 1800 frames however fast they run. The condition is tested
    // before the first frame and again after the last, and a quit request ends the wait as a
    // failure.
    const int limit = static_cast<int>(seconds * ScriptDriver::FRAMES_PER_SECOND);
    for (int frame = 0; !holds(); ++frame) {
        if (frame >= limit || _env->world.quitRequested()) return false;
        _env->runFrame();
    }
    return true;
}

bool Tour::RunUntilRealTime(const std::function<bool()>& holds, double seconds) {
    // For what moves on the real clock, such as the video. Frames run back to back until the
    // deadline, so far more simulated time than real time may pass here.
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!holds()) {
        if (std::chrono::steady_clock::now() >= until || _env->world.quitRequested()) return false;
        _env->runFrame();
    }
    return true;
}

// Goes through the driver's wait, which rounds to whole frames: 1.5 is sent as "wait 1.500000" and
// runs 90.
void Tour::RunFor(double seconds) { Command("wait " + std::to_string(seconds)); }

services::ErrorOr<> Tour::Tap(const std::string& path) {
    const nlohmann::json result = Command("tap " + path);
    if (result.value("ok", false)) return {};
    return services::Fail(result.value("error", "the tap failed"));
}

Tour::Outcome Tour::Start() {
    engine::World& world = _env->world;
    if (!RunUntil([&] { return ActiveAt(world, FIRST_RHYME); }, STEP_TIMEOUT_SECONDS))
        return services::Fail("the app started, but no rhyme appeared in the grid");
    RunFor(2 * SETTLE_SECONDS);  // the buttons pop in one after another
    size_t rhymes = 0;
    // The content object is the parent in FIRST_RHYME's path, which was found above. Children
    // without a MediaObject are left out of the count.
    for (engine::SceneObject* child : world.Find(GRID_CONTENT)->children())
        if (child->GetComponent<MediaObject>()) ++rhymes;
    auto* first = Find<MediaObject>(world, FIRST_RHYME);
    _rhyme = first ? first->GetMediaName() : "the first rhyme";
    return "Started on the bundled content: " + std::to_string(rhymes) + " rhymes in the grid, " + _rhyme +
           " first";
}

Tour::Outcome Tour::TapRhyme() {
    engine::World& world = _env->world;
    // A missing button gives an empty optional, which differs from any status, so this fails for
    // that too.
    if (RhymeStatus(world) != MediaStatus::DOWNLOAD)
        return services::Fail(_rhyme + " was not waiting to be downloaded");
    if (const auto tapped = Tap(FIRST_RHYME); !tapped)
        return services::Fail("could not tap " + _rhyme + ": " + tapped.error().message);
    if (!RunUntil([&] { return RhymeStatus(world) != MediaStatus::DOWNLOAD; }, 1))
        return services::Fail("tapped " + _rhyme + ", but no download started");
    // The sample CDN is a local folder, so the download may be over before the toast is in.
    const double started = world.time().time();
    // The result is left unused: still downloading after 18 frames and already done are both good,
    // and the status below tells them apart.
    RunUntil([&] { return RhymeStatus(world) != MediaStatus::DOWNLOADING; }, 0.3);
    if (RhymeStatus(world) == MediaStatus::DOWNLOADING) {
        auto* rhyme = Find<MediaObject>(world, FIRST_RHYME);
        const gui::Text* percent = rhyme ? rhyme->downloadProgressPercentageText.Get() : nullptr;
        return "Tapped " + _rhyme + ": downloading from the sample CDN" +
               (percent && !percent->text().empty() ? ", " + percent->text() + " so far" : "");
    }
    const double took = world.time().time() - started;
    RunFor(0.3);  // the toast comes in
    // One and a half frames is 0.025 s, between one frame (0.0167 s) and two (0.0333 s), so
    // rounding in the clock cannot tip a one-frame download to the other message.
    if (took < 1.5 / ScriptDriver::FRAMES_PER_SECOND)
        return "Tapped " + _rhyme + ": the download from the sample CDN finished within a frame";
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%.1f", took);
    return "Tapped " + _rhyme + ": downloaded from the sample CDN in " + std::string(seconds) + " s";
}

Tour::Outcome Tour::PlayRhyme() {
    engine::World& world = _env->world;
    if (!RunUntil([&] { return RhymeStatus(world) != MediaStatus::DOWNLOADING; }, STEP_TIMEOUT_SECONDS))
        return services::Fail("the download of " + _rhyme + " did not finish");
    const std::optional<MediaStatus> downloaded = RhymeStatus(world);
    if (!downloaded) return services::Fail("the first rhyme is gone from the grid");
    // Back at DOWNLOAD means the download failed, since the step before saw the status leave it.
    if (*downloaded == MediaStatus::DOWNLOAD) return services::Fail("the download of " + _rhyme + " failed");
    // A rhyme already playing must not be tapped again; other states need the tap.
    if (*downloaded != MediaStatus::PLAYING) {
        // A finished download waits for a second tap, as a child would give it.
        RunFor(SETTLE_SECONDS);
        if (const auto tapped = Tap(FIRST_RHYME); !tapped)
            return services::Fail("could not tap " + _rhyme + " again: " + tapped.error().message);
    }
    // Playing alone is not enough: the view must also have zoomed to 99 percent of the canvas
    // width, so to 990 on a canvas of 1000.
    const auto playing = [&] {
        return VideoPlaying(world) && PlayerWidth(world) >= 0.99f * world.canvasSize().x;
    };
    if (!RunUntilRealTime(playing, STEP_TIMEOUT_SECONDS))
        return services::Fail("the player did not start " + _rhyme);
    // Three simulated seconds can pass in far less real time, so the video may not have moved yet;
    // the next wait gives it real time to do so.
    RunFor(PLAY_SECONDS);
    if (!RunUntilRealTime([&] { return VideoMoving(world); }, STEP_TIMEOUT_SECONDS))
        return services::Fail("the player stopped " + _rhyme + " at once");
    return "Downloaded " + _rhyme + " and tapped it again: playing full screen, at " +
           Find<VideoPlayerManager>(world, VIDEO)->CurrentTime();
}

Tour::Outcome Tour::PauseRhyme() {
    engine::World& world = _env->world;
    Command("press Space");
    RunFor(SETTLE_SECONDS);
    // The player pauses on its own clock.
    if (!RunUntilRealTime([&] { return !VideoPlaying(world); }, STEP_TIMEOUT_SECONDS))
        return services::Fail("pressed Space, but " + _rhyme + " played on");
    if (!ActiveAt(world, PAUSED_SYMBOL))
        return services::Fail("paused " + _rhyme + ", but no play sign shows");
    // Past the time the controls would hide by themselves.
    RunFor(VideoSceneUIManager::CONTROL_SHOW_SECONDS);
    // Checked a second time, because the play sign has to outlast the time after which the
    // controls hide themselves during play.
    if (!ActiveAt(world, PAUSED_SYMBOL)) return services::Fail("the play sign went away while paused");
    return "Pressed Space: " + _rhyme +
           " paused, with a large play sign on the picture and the controls still up";
}

Tour::Outcome Tour::WarnOfBreak() {
    engine::World& world = _env->world;
    Today(*_env).SetLimitMinutes(TOUR_LIMIT);
    // The target is 15 * 60 - 240 - 30 = 630 seconds, which leaves 270 of 900, or four and a half
    // minutes. Today's count is taken off so that the sum comes out at 630: with 100 counted, 530
    // are added.
    Today(*_env).AddSeconds(TOUR_LIMIT * 60 - 4 * 60 - 30 - Today(*_env).SecondsToday());
    // Resumes the video that PauseRhyme paused; the wait below needs both the playing video and
    // the clock.
    Command("press Space");
    if (!RunUntilRealTime([&] { return VideoPlaying(world) && ActiveAt(world, WARNING_CLOCK); },
                          STEP_TIMEOUT_SECONDS))
        return services::Fail("set a limit with four and a half minutes left, but no timer showed");
    RunFor(SETTLE_SECONDS);
    if (!PictureAboveControls(world)) return services::Fail("the control bar covers the picture");
    return "Set a daily limit with four and a half minutes left and played on: a sunny pie "
           "timer in the corner shows what is left, a voice says \"Nearly time for a break\", "
           "and the picture sits above the controls, its sung words uncovered";
}

Tour::Outcome Tour::ShowBreak() {
    engine::World& world = _env->world;
    // MissGate ran before this step and leaves the gate open, so it is closed first.
    if (ActiveAt(world, GATE)) {
        if (const auto tapped = Tap(std::string(GATE) + "/Panel/Close"); !tapped)
            return services::Fail("could not close the gate: " + tapped.error().message);
        RunFor(SETTLE_SECONDS);
    }
    Today(*_env).SetLimitMinutes(TOUR_LIMIT);
    // Brings today's count to the full 900 seconds: with 630 already counted, 270 are added.
    Today(*_env).AddSeconds(TOUR_LIMIT * 60 - Today(*_env).SecondsToday());
    if (!RunUntil([&] { return ActiveAt(world, BREAK_SCREEN); }, STEP_TIMEOUT_SECONDS))
        return services::Fail("used up today's limit, but no break screen came");
    RunFor(SETTLE_SECONDS);
    return "Used up today's limit: \"Time for a break!\" covers the whole window and the music fades out";
}

Tour::Outcome Tour::ShowGrid() {
    engine::World& world = _env->world;
    if (!RunUntil([&] { return ActiveAt(world, FIRST_RHYME); }, STEP_TIMEOUT_SECONDS))
        return services::Fail("the app started, but no rhyme appeared in the grid");
    RunFor(2 * SETTLE_SECONDS);
    auto* first = Find<MediaObject>(world, FIRST_RHYME);
    _rhyme = first ? first->GetMediaName() : "the first rhyme";
    const auto* layout = Find<gui::GridLayout>(world, GRID_CONTENT);
    const int rows = layout ? layout->arrangedRows() : 0;
    return "The backdrop fills the window, the buttons keep to its corners and the grid has " +
           std::to_string(rows) + " rows";
}

Tour::Outcome Tour::PlayCachedRhyme() {
    engine::World& world = _env->world;
    // Relies on an earlier run with the same data folder having downloaded the rhyme; a missing
    // button fails here as well.
    if (RhymeStatus(world) != MediaStatus::PLAY) return services::Fail(_rhyme + " is not ready to play");
    if (const auto tapped = Tap(FIRST_RHYME); !tapped)
        return services::Fail("could not tap " + _rhyme + ": " + tapped.error().message);
    const auto playing = [&] {
        return VideoPlaying(world) && PlayerWidth(world) >= 0.99f * world.canvasSize().x;
    };
    if (!RunUntilRealTime(playing, STEP_TIMEOUT_SECONDS))
        return services::Fail("the player did not start " + _rhyme);
    RunFor(SETTLE_SECONDS);
    if (!RunUntilRealTime([&] { return VideoMoving(world); }, STEP_TIMEOUT_SECONDS))
        return services::Fail("the player stopped " + _rhyme + " at once");
    Command("press Space");
    RunFor(SETTLE_SECONDS);
    RunUntilRealTime([&] { return !VideoPlaying(world); }, STEP_TIMEOUT_SECONDS);
    if (VideoPlaying(world) || !ActiveAt(world, PAUSED_SYMBOL))
        return services::Fail("pressed Space, but " + _rhyme + " did not pause with its play sign");
    return "Tapped " + _rhyme +
           ", which plays letterboxed on the player's backdrop, and pressed Space: paused, "
           "with a large play sign";
}

Tour::Outcome Tour::ClosePlayer() {
    engine::World& world = _env->world;
    // The control bar hides itself while a video plays; a tap on the video brings it back.
    if (!ActiveAt(world, CONTROL_BAR)) {
        if (const auto tapped = Tap(VIDEO); !tapped)
            return services::Fail("could not tap the video: " + tapped.error().message);
        RunFor(SETTLE_SECONDS);
    }
    if (const auto tapped = Tap(HOME_BUTTON); !tapped)
        return services::Fail("could not tap the Home button: " + tapped.error().message);
    // The closing animation has ended when the width is exactly 0; a partly shrunk view still
    // counts as open.
    if (!RunUntil([&] { return PlayerWidth(world) == 0; }, STEP_TIMEOUT_SECONDS))
        return services::Fail("tapped Home, but the player stayed open");
    RunFor(SETTLE_SECONDS);
    const bool ready = RhymeStatus(world) == MediaStatus::PLAY;
    return std::string("Tapped Home: the player closed, back on the grid") +
           (ready ? ", where " + _rhyme + " now shows its play icon" : "");
}

Tour::Outcome Tour::OpenGate() {
    engine::World& world = _env->world;
    if (const auto tapped = Tap(SETTINGS_BUTTON); !tapped)
        return services::Fail("could not tap Settings: " + tapped.error().message);
    if (!RunUntil([&] { return ActiveAt(world, GATE); }, STEP_TIMEOUT_SECONDS))
        return services::Fail("tapped Settings, but the parental gate did not open");
    RunFor(SETTLE_SECONDS);
    auto* gate = Find<ui::dialogs::ParentalDialog>(world, GATE);
    const gui::Text* words = gate ? gate->p_text.Get() : nullptr;
    // A missing gate, a missing text and an empty one are all failures, since the later steps need
    // the words to work out the keys.
    if (!words || words->text().empty()) return services::Fail("the parental gate shows no words");
    // GateDigits reads this copy, not the dialog, so it must be refreshed whenever the gate may
    // show new words.
    _gateWords = words->text();
    return "Tapped Settings: the parental gate asks a grown-up to tap \"" + _gateWords + "\"";
}

// The gate's words as digits, read as a grown-up would: each word names one key.
services::ErrorOr<std::vector<int>> Tour::GateDigits() {
    std::vector<int> digits;
    std::istringstream words(_gateWords);
    for (std::string word; words >> word;) {
        int digit = 0;
        // Tries the words for 1 to 9 and stops at the first match. 0 stands for no match, so a
        // word for zero would be refused.
        for (int d = 1; d <= 9 && !digit; ++d)
            if (ui::dialogs::ParentalDialog::GetWord(d) == word) digit = d;
        if (!digit) return services::Fail("the gate's word \"" + word + "\" names no digit");
        digits.push_back(digit);
    }
    return digits;
}

Tour::Outcome Tour::MissGate() {
    engine::World& world = _env->world;
    if (!ActiveAt(world, GATE)) {
        if (Outcome opened = OpenGate(); !opened) return opened;
    }
    const auto digits = GateDigits();
    if (!digits) return services::Fail(digits.error().message);
    // The right digits the wrong way round.
    std::vector<int> wrong(digits->rbegin(), digits->rend());
    for (int digit : wrong)
        if (const auto tapped = Tap(GATE_KEY + std::to_string(digit)); !tapped)
            return services::Fail("could not tap the key " + std::to_string(digit) + ": " +
                                  tapped.error().message);
    // Twelve frames: time for the text to change, yet short, so that it is read before the gate
    // moves on to new words.
    RunFor(0.2);
    auto* gate = Find<ui::dialogs::ParentalDialog>(world, GATE);
    const gui::Text* words = gate ? gate->p_text.Get() : nullptr;
    // Compared through Tr, so the check holds in the language passes too.
    if (!words || words->text() != Tr(ui::dialogs::ParentalDialog::TRY_AGAIN))
        return services::Fail("tapped " + Digits(wrong) + ", but the gate did not say to try again");
    return "Tapped " + Digits(wrong) +
           ", the right digits the wrong way round: the keys turn red, the "
           "panel shakes and the gate says \"Try again\" before it shows new words";
}

Tour::Outcome Tour::PassGate() {
    engine::World& world = _env->world;
    auto* gate = Find<ui::dialogs::ParentalDialog>(world, GATE);
    // After a miss the gate may refuse taps for a while; this waits until it takes them, so that
    // no digit is lost.
    if (!gate || !RunUntil([&] { return gate->inputEnabled(); }, STEP_TIMEOUT_SECONDS))
        return services::Fail("the parental gate did not take taps again");
    // Read again, because the words may have changed since OpenGate or MissGate, and the old
    // digits would then not pass.
    _gateWords = gate->p_text ? gate->p_text->text() : "";
    const auto read = GateDigits();
    if (!read) return services::Fail(read.error().message);
    const std::vector<int>& digits = *read;
    for (int digit : digits)
        if (const auto tapped = Tap(GATE_KEY + std::to_string(digit)); !tapped)
            return services::Fail("could not tap the key " + std::to_string(digit) + ": " +
                                  tapped.error().message);
    if (!RunUntil([&] { return ActiveAt(world, SETTINGS); }, STEP_TIMEOUT_SECONDS))
        return services::Fail("tapped " + Digits(digits) + ", but the settings did not open");
    RunFor(SETTLE_SECONDS);
    return "Tapped " + Digits(digits) +
           " on the gate's keypad: the gate let the grown-up through and "
           "the settings opened";
}

Tour::Outcome Tour::TurnSwitch() {
    engine::World& world = _env->world;
    const auto* music = Find<gui::Toggle>(world, MUSIC_SWITCH);
    if (!music) return services::Fail("the settings have no Music switch");
    // Remembered as a plain value, as the check below is that the state flipped, whichever way it
    // stood at first.
    const bool before = music->isOn();
    if (const auto tapped = Tap(MUSIC_SWITCH); !tapped)
        return services::Fail("could not tap the Music switch: " + tapped.error().message);
    RunFor(SETTLE_SECONDS);
    // Found again after the frames, in case the switch was replaced and the old pointer no longer
    // holds.
    music = Find<gui::Toggle>(world, MUSIC_SWITCH);
    if (!music || music->isOn() == before)
        return services::Fail(std::string("tapped the Music switch, but it stayed ") +
                              (before ? "on" : "off"));
    return music->isOn() ? "Turned the Music switch on: the background music plays again"
                         : "Turned the Music switch off: the background music stops";
}

Tour::Outcome Tour::ShowGrownUps() {
    engine::World& world = _env->world;
    if (const auto tapped = Tap(GROWN_UPS_TAB); !tapped)
        return services::Fail("could not tap the Grown-ups tab: " + tapped.error().message);
    if (!RunUntil([&] { return ActiveAt(world, GROWN_UPS); }, STEP_TIMEOUT_SECONDS))
        return services::Fail("tapped the Grown-ups tab, but it did not show");
    RunFor(SETTLE_SECONDS);
    const auto* panel = Find<GrownUpsPanel>(world, GROWN_UPS);
    nlohmann::json fields;
    if (panel) panel->Describe(fields);
    const size_t videos = fields.value("cached", nlohmann::json::array()).size();
    return "Opened the Grown-ups tab: the daily limit, the week's minutes and " + std::to_string(videos) +
           (videos == 1 ? " video" : " videos") + " on this device, each with its size";
}

}  // namespace app
