// Starting the app on a fresh data folder and again on the same one: counters, seeded
// switches, the welcome sound, and switches that outlive a restart.
#include "E2eTest.h"
#include "SceneQueries.h"

namespace e2e {
namespace {

using LaunchTest = E2eTest;

// Prefs and the effect source a few frames after start; the welcome sound is the only
// effect that plays that early.
struct Start {
    // These are filled only when the script gave all its answers; otherwise they keep their
    // default value.
    Json prefs, effect, music;
    // -1 until the run has ended. It is set before the line count is checked, so a run that broke
    // off still reports its real code.
    int exitCode = -1;
};

Start Launch(const fs::path& data) {
    // The script gives one answer line per command, so the indexes below follow its order: 0 is
    // frames, 1 prefs, 2 and 3 the two dumps, 4 quit. A command added in the middle shifts them
    // and changes the expected count.
    const ScriptRun run = RunScript(data, "frames 4\nprefs\ndump AudioSource\ndump BackGroundMusic\nquit\n");
    Start start;
    start.exitCode = run.exitCode;
    // Guards the indexing below. ADD_FAILURE is used because a function that returns a value
    // cannot hold an ASSERT.
    if (run.lines.size() != 5) {
        ADD_FAILURE() << "expected 5 lines, got " << run.lines.size() << "\n" << run.errors;
        return start;
    }
    start.prefs = run.lines[1];
    start.effect = Component(run.lines[2]["tree"], "AudioSource");
    start.music = Component(run.lines[3]["tree"], "AudioSource");
    return start;
}

TEST_F(LaunchTest, FirstStartCountsOneSessionSeedsSwitchesAndWelcomes) {
    const Start first = Launch(data());
    EXPECT_EQ(first.exitCode, 0);
    for (const char* counter : {"AppSessionCount", "SessionCounter", "user_session_count"})
        EXPECT_EQ(first.prefs.value(counter, -1), 1) << counter;
    // The expected value is 0, so the fallback is -1: a missing key fails instead of passing as
    // zero.
    EXPECT_EQ(first.prefs.value("DaysSinceInstalled", -1), 0);
    EXPECT_TRUE(first.prefs.contains("InstallTimeStamp_year"));
    for (const char* toggle : {"bgmusic", "sound", "autoplay"})
        EXPECT_EQ(first.prefs.value(toggle, -1), 1) << toggle;
    EXPECT_EQ(first.effect.value("playing", false), true) << "no welcome sound on the first start";
    EXPECT_EQ(first.music.value("playing", false), true) << "music switched on but silent";

    // Same data folder, so this start finds what the first one stored and each counter goes from 1
    // to 2.
    const Start second = Launch(data());
    for (const char* counter : {"AppSessionCount", "SessionCounter", "user_session_count"})
        EXPECT_EQ(second.prefs.value(counter, -1), 2) << counter;
    // The two fallbacks differ on purpose: if the key were missing from both runs, -1 against -2
    // would still fail.
    EXPECT_EQ(second.prefs.value("InstallTimeStamp_second", -1),
              first.prefs.value("InstallTimeStamp_second", -2))
        << "the install time was written again";
    // Falls back to true, so a dump without the field fails rather than passing as silence.
    EXPECT_EQ(second.effect.value("playing", true), false) << "the welcome sound plays after the first start";
}

TEST_F(LaunchTest, SwitchesTurnedOffStayOffAfterRestart) {
    {
        // The inner scope ends this app before the next one opens the same data folder.
        AppSession app(data());
        ASSERT_TRUE(app.Send("wait 1").value("ok", false)) << app.errors();
        ASSERT_NO_FATAL_FAILURE(OpenSettings(app));
        ASSERT_TRUE(app.Send(std::string("tap ") + SWITCHES + "/BGMusic").value("ok", false));
        // The switch starts at 1, as seeded on a fresh folder, so a single tap brings it to 0.
        EXPECT_TRUE(app.Send("waitfor prefs bgmusic=0 1").value("ok", false));
        EXPECT_EQ(Fields(app, "BackGroundMusic", "AudioSource").value("playing", true), false)
            << "music still plays after its switch went off";
        app.Send("quit");
        EXPECT_EQ(app.Finish(), 0) << app.errors();
    }

    AppSession app(data());
    const Json prefs = app.Send("prefs");
    EXPECT_EQ(prefs.value("bgmusic", -1), 0);
    EXPECT_EQ(prefs.value("sound", -1), 1);
    EXPECT_EQ(prefs.value("autoplay", -1), 1);
    // Gives the music time to start, so that silence afterwards means something.
    app.Send("wait 1");
    EXPECT_EQ(Fields(app, "BackGroundMusic", "AudioSource").value("playing", true), false)
        << "music starts although it was switched off";

    ASSERT_NO_FATAL_FAILURE(OpenSettings(app));
    // A switch paints off with its knob at the left end, on at the right end.
    const auto knobLeftOfCentre = [&](const std::string& toggle) {
        const Json sw = Tree(app, std::string(SWITCHES) + "/" + toggle);
        const Json knob = Tree(app, std::string(SWITCHES) + "/" + toggle + "/Knob");
        // Centres are compared rather than left edges, as the knob is narrower than its switch.
        // With a switch at x 100, width 80, the centre is 140; a knob at x 104, width 32, has its
        // centre at 120 and reads as off, while at x 144 it is 160 and reads as on.
        const double centre = sw["rect"].value("x", 0.0) + sw["rect"].value("width", 0.0) / 2;
        const double knobCentre = knob["rect"].value("x", 0.0) + knob["rect"].value("width", 0.0) / 2;
        return knobCentre < centre;
    };
    EXPECT_TRUE(knobLeftOfCentre("BGMusic")) << "the music switch paints on";
    EXPECT_FALSE(knobLeftOfCentre("Sounds")) << "the sounds switch paints off";
    EXPECT_FALSE(knobLeftOfCentre("Autoplay")) << "the autoplay switch paints off";
}

}  // namespace
}  // namespace e2e
