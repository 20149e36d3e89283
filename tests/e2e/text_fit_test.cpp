// Every screen at the smallest window the app is laid out for (640x480), in the
// pseudo-language (every text longer by about 40%, accented) and in the real language
// whose texts are longest: no text is cut short. A rhyme's name alone may end in "…"
// after wrapping, as it does in English.
#include <set>

#include "E2eTest.h"
#include "SceneQueries.h"
#include "history/LocalDay.h"
#include "platform/backends/sqlite/SqlitePreferenceStore.h"
#include "platform/services/Language.h"

namespace e2e {
namespace {

constexpr const char* SETTINGS_PANEL = "Dialogs/SettingsDialog/Panel";

// Where the names of rhymes show: they come from the catalogue, not from the app's texts.
bool HoldsARhymeName(const std::string& path) {
    for (const char* place : {"MediaButton", "CachedVideo", "MostWatched", "UpNext"})
        if (path.find(place) != std::string::npos) return true;
    return false;
}

// The texts on screen that were drawn cut short, with where they are.
void CollectCut(const Json& node, const std::string& at, std::vector<std::string>& cut) {
    if (!node.value("activeInHierarchy", false)) return;
    const Json text = Component(node, "gui::Text");
    if (!text.is_null() && text.contains("drawnText") && !HoldsARhymeName(at))
        cut.push_back(at + ": \"" + text.value("text", "") + "\" shown as \"" + text.value("drawnText", "") +
                      "\"");
    for (const Json& child : node.value("children", Json::array()))
        CollectCut(child, at + "/" + child.value("name", ""), cut);
}

// The code of the language whose texts are longest, counted in characters.
std::string LongestLanguage() {
    std::string longest;
    size_t most = 0;
    for (const services::Language::Choice& choice : services::Language::Choices()) {
        services::Language language(fs::path(RHYMES_BINARY_DIR) / "locale", nullptr);
        language.Set(choice.code);
        size_t length = 0;
        for (const char* text :
             {"Grown-ups: tap these numbers", "Delete all videos", "Autoplay", "Privacy policy",
              "Terms of use", "Resume videos", "Minutes this week", "Clear history",
              "No videos on this device yet", "Are you sure you want to delete all videos?",
              "Please type a message first", "Tell us what you think", "Do you like our rhymes?"})
            for (unsigned char c : language.Text(text)) length += (c & 0xC0) != 0x80;
        if (length > most) most = length, longest = choice.code;
    }
    return longest;
}

class TextFit : public E2eTest, public ::testing::WithParamInterface<std::string> {
protected:
    // Lets the screen settle and draw, then notes every text cut short on it.
    void Check(AppSession& app, const std::string& screen) {
        ASSERT_TRUE(app.Send("wait 0.6").value("ok", false));
        const Json answer = app.Send("dump");
        ASSERT_TRUE(answer.value("ok", false)) << answer.dump();
        const Json& tree = answer["tree"];
        std::vector<std::string> cut;
        for (const Json& root : tree.value("roots", Json::array()))
            CollectCut(root, root.value("name", ""), cut);
        for (const std::string& text : cut) ADD_FAILURE() << GetParam() << ", " << screen << ": " << text;
    }

    void Tap(AppSession& app, const std::string& path) {
        ASSERT_TRUE(app.Send("tap " + path).value("ok", false)) << path;
    }

    LaunchOptions Options() const {
        LaunchOptions options;
        options.arguments = {"--size", "640x480"};
        options.environment = {{"LANGUAGE", GetParam()}};
        return options;
    }
};

TEST_P(TextFit, EveryScreenAt640x480ShowsEveryTextWhole) {
    {
        AppSession app(data(), Options());
        ASSERT_TRUE(app.Send("wait 2").value("ok", false)) << app.errors();
        ASSERT_NO_FATAL_FAILURE(Check(app, "the grid"));
        ASSERT_NO_FATAL_FAILURE(Tap(app, Button(0)));
        ASSERT_NO_FATAL_FAILURE(Check(app, "the grid with a download's toast"));
        ASSERT_TRUE(WaitUntil(app, 20, [&] { return Status(app, 0) == PLAY; })) << "the download did not end";
        ASSERT_NO_FATAL_FAILURE(Tap(app, Button(0)));
        auto playerOpen = [&] {
            return Fields(app, PLAYER_SCREEN, "VideoSceneUIManager").value("opened", false);
        };
        ASSERT_TRUE(WaitUntilRealTime(app, 30, playerOpen)) << "the player did not open";
        ASSERT_NO_FATAL_FAILURE(Check(app, "the player"));
        ASSERT_TRUE(app.Send("press Escape").value("ok", false));
        ASSERT_TRUE(WaitUntil(app, 2, [&] { return !playerOpen(); })) << "the player did not close";

        ASSERT_NO_FATAL_FAILURE(Tap(app, "Canvas/MainInteractables/Settings"));
        ASSERT_TRUE(WaitUntil(app, 2, [&] { return IsActive(app, GATE); }));
        ASSERT_NO_FATAL_FAILURE(Check(app, "the gate"));
        const int pin = Fields(app, GATE, "ui::dialogs::ParentalDialog").value("verificationPin", 0);
        for (char digit : std::to_string(pin == 999 ? 111 : pin + (pin % 10 == 9 ? -1 : 1)))
            ASSERT_NO_FATAL_FAILURE(Tap(app, std::string(GATE) + "/Panel/Key" + digit));
        ASSERT_NO_FATAL_FAILURE(Check(app, "the gate saying try again"));
        ASSERT_TRUE(app.Send("wait 1").value("ok", false));
        ASSERT_NO_FATAL_FAILURE(PassGate(app));
        ASSERT_TRUE(WaitUntil(app, 2, [&] { return IsActive(app, SETTINGS); }));
        ASSERT_NO_FATAL_FAILURE(Check(app, "the Settings tab"));
        ASSERT_NO_FATAL_FAILURE(Tap(app, std::string(SETTINGS_PANEL) + "/OthersTab"));
        ASSERT_NO_FATAL_FAILURE(Check(app, "the Others tab"));
        ASSERT_NO_FATAL_FAILURE(Tap(app, std::string(SETTINGS_PANEL) + "/GrownUpsTab"));
        ASSERT_NO_FATAL_FAILURE(Check(app, "the Grown-ups tab"));
        ASSERT_NO_FATAL_FAILURE(
            Tap(app, std::string(SETTINGS_PANEL) + "/GrownUpsPanel/Scroll/Content/Language"));
        ASSERT_NO_FATAL_FAILURE(Check(app, "the list of languages"));

        ASSERT_NO_FATAL_FAILURE(Tap(app, std::string(SETTINGS_PANEL) + "/SettingsTab"));
        ASSERT_NO_FATAL_FAILURE(Tap(app, std::string(SETTINGS_PANEL) + "/SettingsPanel/DeleteAllVideos"));
        ASSERT_TRUE(WaitUntil(app, 2, [&] { return IsActive(app, GENERIC); }));
        ASSERT_NO_FATAL_FAILURE(Check(app, "the question before deleting"));
        services::Language language(fs::path(RHYMES_BINARY_DIR) / "locale", nullptr);
        language.Set(GetParam());
        const std::string cancel = ButtonLabelled(app, GENERIC, language.Text("Cancel"));
        ASSERT_FALSE(cancel.empty());
        ASSERT_NO_FATAL_FAILURE(Tap(app, cancel));

        ASSERT_NO_FATAL_FAILURE(OpenSettings(app));
        ASSERT_NO_FATAL_FAILURE(Tap(app, std::string(SETTINGS_PANEL) + "/OthersTab"));
        ASSERT_NO_FATAL_FAILURE(Tap(app, std::string(SETTINGS_PANEL) + "/OthersPanel/Feedback"));
        ASSERT_TRUE(WaitUntil(app, 2, [&] { return IsActive(app, "Dialogs/FeedbackDialog"); }));
        ASSERT_NO_FATAL_FAILURE(Check(app, "the feedback form"));
        ASSERT_NO_FATAL_FAILURE(Tap(app, "Dialogs/FeedbackDialog/Panel/Submit"));
        ASSERT_NO_FATAL_FAILURE(Check(app, "the feedback form asking for a message"));
        ASSERT_NO_FATAL_FAILURE(Tap(app, "Dialogs/FeedbackDialog/Panel/Close"));

        ASSERT_NO_FATAL_FAILURE(Tap(app, "Canvas/MainInteractables/Quit"));
        ASSERT_NO_FATAL_FAILURE(PassGate(app));
        ASSERT_TRUE(WaitUntil(app, 2, [&] { return IsActive(app, GENERIC); }));
        ASSERT_NO_FATAL_FAILURE(Check(app, "the quit question"));
        app.Send("quit");
        EXPECT_EQ(app.Finish(), 0);
    }
    {
        // Today's fifteen minutes used up: the break screen, and the grown-ups' choice on it.
        auto opened = backends::SqlitePreferenceStore::Open(data());
        ASSERT_TRUE(opened) << opened.error().message;
        (*opened)->SetInt("screen_time_day", history::LocalDay(std::chrono::system_clock::now()));
        (*opened)->SetInt("screen_time_seconds", 15 * 60);
        (*opened)->SetInt("screen_time_limit", 15);
        (*opened)->Save();
    }
    AppSession app(data(), Options());
    ASSERT_TRUE(app.Send("wait 2").value("ok", false)) << app.errors();
    ASSERT_TRUE(WaitUntil(app, 2, [&] { return IsActive(app, "BreakScreen"); }));
    ASSERT_NO_FATAL_FAILURE(Check(app, "the break screen"));
    ASSERT_NO_FATAL_FAILURE(Tap(app, "BreakScreen/GrownUps"));
    ASSERT_NO_FATAL_FAILURE(PassGate(app));
    ASSERT_TRUE(WaitUntil(app, 2, [&] { return IsActive(app, GENERIC); }));
    ASSERT_NO_FATAL_FAILURE(Check(app, "the grown-ups' choice at the limit"));
    app.Send("quit");
    EXPECT_EQ(app.Finish(), 0);
}

INSTANTIATE_TEST_SUITE_P(LongTexts, TextFit, ::testing::Values(std::string("en_XA"), LongestLanguage()),
                         [](const auto& info) { return info.param; });

}  // namespace
}  // namespace e2e
