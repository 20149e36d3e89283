// The guided tour: what a plain `rhymes` run does on a machine without a display, instead
// of stopping. The app starts headless on the bundled content and is driven through a
// child's and a grown-up's first minutes: a rhyme is tapped, downloads from the sample
// CDN and plays, pauses, the player closes, a wrong entry at the parental gate is told
// to try again, the settings open through the gate (whose words are read off the screen
// and tapped on its keypad) and a switch is turned. Then the app starts again in a 4:3
// and in a portrait window, where the grid, the paused player and the gate are shown
// once more, and then in two other languages (LANGUAGE set for the app's start). Every
// step prints one plain line and leaves a screenshot in a fresh folder whose path is
// printed first. Unless --data-dir is given, the run uses a temporary data folder of its
// own and removes it afterwards, so the user's data stays untouched.
// Main thread only.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "app/CommandLine.h"
#include "app/ScriptDriver.h"
#include "platform/services/Error.h"

namespace app {

// True for a plain run (no --headless, no --script) on a machine that names no display.
bool TourWanted(const Options& options);

// Runs the whole tour; the exit code is 0 when every step did what it says.
int RunTour(const Options& options);

// The steps, driven through the script driver's primitives on a started app.
class Tour {
public:
    // The window shapes the short tour shows after the whole one; in the smallest it goes
    // on to the settings' Grown-ups tab.
    static constexpr struct {
        int width, height;
        bool grownUps;
    } OTHER_SHAPES[] = {{800, 600, false}, {800, 1280, false}, {640, 480, true}};
    // The languages the short tour is shown in last, as LANGUAGE names them: one written
    // right to left, one in a script of its own.
    static constexpr struct {
        const char* code;
        const char* name;
    } OTHER_LANGUAGES[] = {{"ar", "Arabic"}, {"hi", "Hindi"}};

    Tour(std::filesystem::path shotFolder, std::ostream& out);

    // Runs the steps in order and stops at the first that fails; 0 or 1.
    int Run(const ScriptEnvironment& environment);
    // The short tour in a window of another shape, its screenshots named after it; the
    // rhyme is cached by then. 0 or 1.
    // A tall window's tour ends on the break screen; with grownUps the tour goes from the
    // grid through the gate to the settings' Grown-ups tab instead.
    int RunShape(const ScriptEnvironment& environment, const std::string& shape, bool tall,
                 bool grownUps = false);
    // The short tour in an app started in another language, from the grid through the
    // player and the gate to the Grown-ups tab; its screenshots named after the language's
    // code. 0 or 1.
    int RunLanguage(const ScriptEnvironment& environment, const std::string& code, const std::string& name);

private:
    // A step's outcome: what happened, or why it failed.
    using Outcome = services::ErrorOr<std::string>;

    Outcome Start();
    Outcome TapRhyme();
    Outcome PlayRhyme();
    Outcome PauseRhyme();
    Outcome ClosePlayer();
    Outcome OpenGate();
    Outcome MissGate();
    Outcome PassGate();
    Outcome ShowGrid();
    Outcome PlayCachedRhyme();
    Outcome TurnSwitch();
    Outcome WarnOfBreak();
    Outcome ShowBreak();
    Outcome ShowGrownUps();

    // One script-driver command; its result line, parsed.
    nlohmann::json Command(const std::string& line);
    // Runs frames until `holds` is true, for at most `seconds` of simulated time.
    bool RunUntil(const std::function<bool()>& holds, double seconds);
    // The same for at most `seconds` of real time: for what a video or a download does,
    // which the simulated clock races ahead of.
    bool RunUntilRealTime(const std::function<bool()>& holds, double seconds);
    void RunFor(double seconds);
    // Taps the object at `path`; fails when the tap could not be made.
    services::ErrorOr<> Tap(const std::string& path);
    void Report(int number, std::string_view name, const Outcome& outcome);
    struct Step {
        const char* shot;
        Outcome (Tour::*run)();
    };
    // The gate's words as digits; fails on a word that is none.
    services::ErrorOr<std::vector<int>> GateDigits();
    // Runs `steps` on a started app, numbering on from the steps already run.
    int RunSteps(const ScriptEnvironment& environment, const std::vector<Step>& steps);

    std::filesystem::path _shots;
    std::ostream& _out;
    std::optional<ScriptEnvironment> _env;
    std::optional<ScriptDriver> _driver;
    std::ostringstream _driverOutput;
    std::string _rhyme;  // the name of the rhyme the tour plays
    std::string _gateWords;
    std::string _shape;  // appended to screenshot names: empty, or "-800x600"
    int _number = 0;     // steps run so far
};

}  // namespace app
