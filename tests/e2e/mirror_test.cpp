// Arabic reads from the right: at 1280x720 every screen in Arabic is the mirror image of the
// same screen in English, object by object, but for the gate's keys, which keep their
// order. A screenshot of each screen in both languages is left in <build>/screenshots.
// A switch to Arabic on the Grown-ups tab mirrors the open dialog and the grid behind it at
// once, on the same tab, and a switch back puts everything where it was.
#include <map>

#include "E2eTest.h"
#include "SceneQueries.h"
#include "history/LocalDay.h"
#include "platform/backends/sqlite/SqlitePreferenceStore.h"
#include "platform/services/Language.h"

namespace e2e {
namespace {

constexpr float WIDTH = 1280;
constexpr const char* PANEL = "Dialogs/SettingsDialog/Panel";
constexpr const char* GROWN_UPS_PANEL = "Dialogs/SettingsDialog/Panel/GrownUpsPanel";

struct Placed {
    float x = 0, width = 0;
};
using Placements = std::map<std::string, Placed>;

// Every active object's horizontal extent, by its path (same-named siblings numbered).
void Collect(const Json& node, const std::string& at, Placements& boxes) {
    if (!node.value("activeInHierarchy", false)) return;
    const Json& rect = node["rect"];
    boxes[at] = {rect.value("x", 0.0f), rect.value("width", 0.0f)};
    std::map<std::string, int> seen;
    for (const Json& child : node.value("children", Json::array())) {
        const std::string name = child.value("name", "");
        Collect(child, at + "/" + name + "[" + std::to_string(seen[name]++) + "]", boxes);
    }
}

Placements Layout(AppSession& app) {
    Placements boxes;
    const Json answer = app.Send("dump");
    EXPECT_TRUE(answer.value("ok", false)) << answer.dump();
    std::map<std::string, int> seen;
    for (const Json& root : answer["tree"].value("roots", Json::array())) {
        const std::string name = root.value("name", "");
        Collect(root, name + "[" + std::to_string(seen[name]++) + "]", boxes);
    }
    return boxes;
}

bool IsGateKey(const std::string& path) {
    return path.find("ParentalDialog[0]/Panel[0]/Key") != std::string::npos;
}

// The seek bar's knob and fill follow the video, which plays on the real clock: how far it
// got differs between the two walks (the player's own test checks them mirrored).
bool FollowsPlayback(const std::string& path) {
    return path.find("SeekBar[0]/Handle") != std::string::npos || path.find("/Fill[0]") != std::string::npos;
}

// Each object of `arabic` is the mirror image of its English self; a key of the gate's
// keypad is where it is in English, its digits in the same order.
void ExpectMirrored(const Placements& english, const Placements& arabic, const std::string& screen) {
    int compared = 0;
    for (const auto& [path, box] : arabic) {
        const auto found = english.find(path);
        if (found == english.end() || box.width <= 0 || FollowsPlayback(path)) continue;
        const Placed& left = found->second;
        const float expected = IsGateKey(path) ? left.x : WIDTH - left.x - left.width;
        EXPECT_NEAR(box.x, expected, 1.5f) << screen << ": " << path << " (English x " << left.x << ")";
        EXPECT_NEAR(box.width, left.width, 1.5f) << screen << ": " << path;
        ++compared;
    }
    EXPECT_GT(compared, 5) << screen << ": the two languages show different screens";
}

LaunchOptions In(const std::string& code) {
    LaunchOptions options;
    options.arguments = {"--size", "1280x720"};
    options.environment = {{"LANGUAGE", code}, {"LC_ALL", "C.UTF-8"}};
    return options;
}

class MirrorTest : public E2eTest {
protected:
    void Tap(AppSession& app, const std::string& path) {
        ASSERT_TRUE(app.Send("tap " + path).value("ok", false)) << path;
    }

    // Lets the screen settle, notes its layout and saves its picture.
    void Note(AppSession& app, const std::string& code, const std::string& screen, std::vector<Placements>& out) {
        ASSERT_TRUE(app.Send("wait 0.8").value("ok", false));
        out.push_back(Layout(app));
        const fs::path shot =
            fs::path(RHYMES_BINARY_DIR) / "screenshots" / ("mirror_" + code + "_" + screen + ".png");
        fs::create_directories(shot.parent_path());
        EXPECT_TRUE(app.Send("shot " + shot.string()).value("ok", false)) << screen;
    }

    // The same walk through the app's screens in `code`, with a data folder of its own.
    std::vector<Placements> Walk(const std::string& code, const std::vector<std::string>& screens) {
        std::vector<Placements> layouts;
        const fs::path folder = temp.path() / code;
        {
            AppSession app(folder, In(code));
            EXPECT_TRUE(app.Send("wait 2").value("ok", false)) << app.errors();
            auto note = [&](size_t step) {
                EXPECT_EQ(layouts.size(), step);
                Note(app, code, screens[step], layouts);
            };
            note(0);
            Tap(app, Button(0));
            note(1);
            EXPECT_TRUE(WaitUntilRealTime(app, 30, [&] { return Status(app, 0) == PLAY; }));
            Tap(app, Button(0));
            EXPECT_TRUE(WaitUntilRealTime(app, 30, [&] {
                return Fields(app, PLAYER_SCREEN, "VideoSceneUIManager").value("opened", false);
            }));
            note(2);
            app.Send("press Escape");
            app.Send("wait 1");

            Tap(app, "Canvas/MainInteractables/Settings");
            EXPECT_TRUE(WaitUntil(app, 2, [&] { return IsActive(app, GATE); }));
            note(3);
            PassGate(app);
            note(4);
            Tap(app, std::string(PANEL) + "/OthersTab");
            note(5);
            Tap(app, std::string(PANEL) + "/GrownUpsTab");
            note(6);
            Tap(app, std::string(GROWN_UPS_PANEL) + "/Scroll/Content/Language");
            note(7);
            Tap(app, std::string(PANEL) + "/SettingsTab");
            Tap(app, std::string(PANEL) + "/SettingsPanel/DeleteAllVideos");
            EXPECT_TRUE(WaitUntil(app, 2, [&] { return IsActive(app, GENERIC); }));
            note(8);
            services::Language language(fs::path(RHYMES_BINARY_DIR) / "locale", nullptr);
            language.Set(code);
            Tap(app, ButtonLabelled(app, GENERIC, language.Text("Cancel")));

            OpenSettings(app);
            Tap(app, std::string(PANEL) + "/OthersTab");
            Tap(app, std::string(PANEL) + "/OthersPanel/Feedback");
            EXPECT_TRUE(WaitUntil(app, 2, [&] { return IsActive(app, "Dialogs/FeedbackDialog"); }));
            note(9);
            Tap(app, "Dialogs/FeedbackDialog/Panel/Close");

            Tap(app, "Canvas/MainInteractables/RateUs");
            PassGate(app);
            note(10);
            app.Send("press Escape");
            app.Send("wait 1");
            Tap(app, "Canvas/MainInteractables/MoreApps");
            PassGate(app);
            note(11);
            app.Send("press Escape");
            app.Send("wait 1");

            Tap(app, "Canvas/MainInteractables/Quit");
            PassGate(app);
            EXPECT_TRUE(WaitUntil(app, 2, [&] { return IsActive(app, GENERIC); }));
            note(12);
            app.Send("quit");
            EXPECT_EQ(app.Finish(), 0);
        }
        {
            // Today's fifteen minutes used up: the break screen, and the grown-ups' choice.
            auto opened = backends::SqlitePreferenceStore::Open(folder);
            EXPECT_TRUE(opened);
            if (!opened) return layouts;
            (*opened)->SetInt("screen_time_day", history::LocalDay(std::chrono::system_clock::now()));
            (*opened)->SetInt("screen_time_seconds", 15 * 60);
            (*opened)->SetInt("screen_time_limit", 15);
            (*opened)->Save();
        }
        AppSession app(folder, In(code));
        EXPECT_TRUE(app.Send("wait 2").value("ok", false)) << app.errors();
        EXPECT_TRUE(WaitUntil(app, 2, [&] { return IsActive(app, "BreakScreen"); }));
        Note(app, code, screens[13], layouts);
        Tap(app, "BreakScreen/GrownUps");
        PassGate(app);
        EXPECT_TRUE(WaitUntil(app, 2, [&] { return IsActive(app, GENERIC); }));
        Note(app, code, screens[14], layouts);
        app.Send("quit");
        EXPECT_EQ(app.Finish(), 0);
        return layouts;
    }
};

TEST_F(MirrorTest, EveryScreenInArabicIsTheMirrorImageOfEnglishButTheKeypad) {
    const std::vector<std::string> screens = {"grid",   "toast",    "player",    "gate",   "settings",
                                              "others", "grownups", "languages", "delete", "feedback",
                                              "rateus", "moreapps", "quit",      "break",  "timeisup"};
    const std::vector<Placements> english = Walk("en", screens);
    ASSERT_FALSE(HasFailure()) << "the walk in English went wrong";
    const std::vector<Placements> arabic = Walk("ar", screens);
    ASSERT_FALSE(HasFailure()) << "the walk in Arabic went wrong";
    ASSERT_EQ(english.size(), screens.size());
    ASSERT_EQ(arabic.size(), screens.size());
    for (size_t i = 0; i < screens.size(); ++i) ExpectMirrored(english[i], arabic[i], screens[i]);

    // Spot checks that the mirror is the one a reader expects: the first rhyme at the right,
    // Quit in the top-left corner, the keys still 1, 2, 3 from the left.
    const Placements& grid = arabic[0];
    EXPECT_GT(grid.at("Canvas[0]/Grid[0]/Content[0]/MediaButton[0]").x, WIDTH / 2);
    EXPECT_LT(grid.at("Canvas[0]/MainInteractables[0]/Quit[0]").x, 40);
    const Placements& gate = arabic[3];
    const std::string keys = "Dialogs[0]/ParentalDialog[0]/Panel[0]/";
    EXPECT_LT(gate.at(keys + "Key1[0]").x, gate.at(keys + "Key2[0]").x);
    EXPECT_LT(gate.at(keys + "Key2[0]").x, gate.at(keys + "Key3[0]").x);
}

TEST_F(MirrorTest, ArabicChosenOnTheGrownUpsTabMirrorsTheOpenDialogAndTheGridAtOnceAndBack) {
    AppSession app(data(), In("en"));
    ASSERT_TRUE(app.Send("wait 2").value("ok", false)) << app.errors();
    // Scrolled a little: the same rhymes stay in view across the switch.
    const std::string firstCard = "Canvas[0]/Grid[0]/Content[0]/MediaButton[0]";
    ASSERT_TRUE(app.Send("wait 3").value("ok", false));  // the cards have popped in
    const float unscrolled = Layout(app).at(firstCard).x;
    ASSERT_TRUE(app.Send("drag Canvas/Grid -150 0").value("ok", false));
    ASSERT_TRUE(app.Send("wait 2").value("ok", false));
    ASSERT_NO_FATAL_FAILURE(OpenSettings(app));
    ASSERT_NO_FATAL_FAILURE(Tap(app, std::string(PANEL) + "/GrownUpsTab"));
    ASSERT_TRUE(app.Send("wait 1").value("ok", false));
    const Placements english = Layout(app);
    ASSERT_LT(english.at(firstCard).x, unscrolled - 50) << "the grid did not scroll";
    auto choose = [&](const std::string& code) {
        ASSERT_NO_FATAL_FAILURE(Tap(app, std::string(GROWN_UPS_PANEL) + "/Scroll/Content/Language"));
        ASSERT_TRUE(
            WaitUntil(app, 1, [&] { return IsActive(app, std::string(GROWN_UPS_PANEL) + "/LanguageList"); }));
        ASSERT_NO_FATAL_FAILURE(Tap(app, std::string(GROWN_UPS_PANEL) + "/LanguageList/" + code));
        ASSERT_TRUE(app.Send("waitfor prefs language=" + code + " 1").value("ok", false));
        ASSERT_TRUE(app.Send("frames 1").value("ok", false));
    };

    ASSERT_NO_FATAL_FAILURE(choose("ar"));
    EXPECT_TRUE(IsActive(app, GROWN_UPS_PANEL)) << "the tab was left";
    const Placements arabic = Layout(app);
    ExpectMirrored(english, arabic, "the Grown-ups tab over the grid");
    EXPECT_TRUE(arabic.count("Dialogs[0]/SettingsDialog[0]/Panel[0]/GrownUpsPanel[0]"));
    EXPECT_TRUE(arabic.count(firstCard));
    // The rhymes' names and the limits' digits follow the language too.
    const Json first = CatalogueRows()[0];
    const std::string limit = std::string(GROWN_UPS_PANEL) + "/Scroll/Content/Limit15/Label";
    EXPECT_FALSE(ButtonLabelled(app, Button(0), first["mediaNames"].value("ar", "")).empty());
    EXPECT_EQ(Fields(app, limit, "gui::Text").value("text", ""), "\u0661\u0665");  // Arabic-Indic 15
    const fs::path shot = fs::path(RHYMES_BINARY_DIR) / "screenshots" / "mirror_switched_ar_grownups.png";
    fs::create_directories(shot.parent_path());
    EXPECT_TRUE(app.Send("shot " + shot.string()).value("ok", false));

    ASSERT_NO_FATAL_FAILURE(choose("en"));
    EXPECT_TRUE(IsActive(app, GROWN_UPS_PANEL));
    const Placements back = Layout(app);
    EXPECT_FALSE(ButtonLabelled(app, Button(0), first.value("mediaName", "")).empty());
    EXPECT_EQ(Fields(app, limit, "gui::Text").value("text", ""), "15");
    for (const auto& [path, box] : english) {
        const auto found = back.find(path);
        if (found == back.end()) continue;
        EXPECT_NEAR(found->second.x, box.x, 1.5f) << path;
    }
    app.Send("quit");
    EXPECT_EQ(app.Finish(), 0);
}

}  // namespace
}  // namespace e2e
