/*
 * Runs app::ScriptDriver on short scripts and checks the JSON lines it prints, the input the world
 * saw and the frames that passed. The fixture builds a small canvas with one good tap target and
 * several that must be refused. Run gives each script a fresh driver whose frame callback steps
 * the fixture's world, so frame counts, preferences and recorded input carry over between runs
 * within a test. InputProbe notes input during its Update, and ShotRenderer notes screenshot paths
 * in place of a real output.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <nlohmann/json.hpp>
#include <sstream>

#include "app/ScriptDriver.h"
#include "platform/engine/World.h"
#include "platform/ui/Renderer.h"
#include "support/PlatformFixture.h"

namespace {

using nlohmann::json;

// Remembers what the objects under test saw of the input, frame by frame.
class InputProbe : public engine::Component {
public:
    // Entries pile up over the whole test; within one frame touches come first, then Escape, then
    // text.
    std::vector<std::string> seen;

protected:
    void Update() override {
        const engine::Input& input = world().input();
        for (const engine::Touch& t : input.touches()) {
            // Phases besides began and ended are recorded too, so a tap that produced an extra
            // move would break the exact comparison.
            const char* phase = t.phase == engine::TouchPhase::Began   ? "began"
                                : t.phase == engine::TouchPhase::Ended ? "ended"
                                                                       : "other";
            seen.push_back(std::string(phase) + " " + std::to_string(int(t.position.x)) + "," +
                           std::to_string(int(t.position.y)));
        }
        if (input.GetKeyDown(engine::Key::Escape)) seen.push_back("escape down");
        if (!input.inputString().empty()) seen.push_back("text " + input.inputString());
    }
};

// Only screenshots matter to the driver.
class ShotRenderer : public gui::Renderer {
public:
    std::vector<std::string> shots;
    // Cleared by a test to make the next screenshots fail.
    bool succeed = true;
    std::unique_ptr<gui::Texture> CreateTexture(const gui::ImageData&, gui::PixelsAgain) override {
        return nullptr;
    }
    std::unique_ptr<gui::StreamingTexture> CreateStreamingTexture(int, int,
                                                                  gui::StreamingTexture::Source) override {
        return nullptr;
    }
    std::unique_ptr<gui::Texture> RenderText(const std::string&, const gui::TextStyle&, int) override {
        return nullptr;
    }
    void Clear(engine::Color) override {}
    void DrawTexture(const gui::Texture&, engine::Rect, engine::Rect, engine::Color, float) override {}
    void DrawTextureRadial(const gui::Texture&, engine::Rect, engine::Color, float) override {}
    void FillRect(engine::Rect, engine::Color, float) override {}
    void PushClip(engine::Rect) override {}
    void PopClip() override {}
    void Present() override {}
    services::ErrorOr<> SaveScreenshot(const std::string& path) override {
        // Noted before the outcome is decided, so failed attempts are listed as well.
        shots.push_back(path);
        if (succeed) return {};
        return services::Fail("Could not write " + path + ": No space left on device", ENOSPC);
    }
    engine::Vec2 ToReference(engine::Vec2 p) const override { return p; }
};

class ScriptDriverTest : public ::testing::Test {
protected:
    ScriptDriverTest() {
        engine::World& world = fixture.world();
        engine::SceneObject& canvas = world.CreateObject("Canvas");
        canvas.transform.Stretch();
        engine::SceneObject& button = world.CreateObject("Play Button", &canvas);
        button.transform.anchoredPosition = {100, 50};  // centre 740,410
        // The probe sits on an active object, as its Update has to run for input to be recorded.
        probe = &button.AddComponent<InputProbe>();
        panel = &world.CreateObject("Panel", &canvas);
        // Still found by its path while inactive, which lets the tests tell "inactive" from "no
        // object".
        panel->SetActive(false);
        // The button's centre puts the canvas centre at 640,360, so this one lies at x 1640, past
        // the right edge at 1280.
        world.CreateObject("Far Away", &canvas).transform.anchoredPosition = {1000, 0};
        // A zero scale leaves the object active and on the canvas but with no area to tap.
        world.CreateObject("Shrunk", &canvas).transform.localScale = {0, 0, 1};
    }

    // Runs a script; returns its output lines, parsed.
    std::vector<json> Run(const std::string& script, bool* allOk = nullptr) {
        std::ostringstream out;
        // Each frame the driver asks for is exactly one RunFrame, which is why the tests can
        // predict frame counts.
        app::ScriptDriver driver(
            {fixture.world(), [this] { fixture.world().RunFrame(); }, &renderer, &fixture.preferences()},
            out);
        std::istringstream in(script);
        const bool ok = driver.Run(in);
        if (allOk) *allOk = ok;
        std::vector<json> lines;
        std::istringstream text(out.str());
        // parse throws on malformed JSON, so a bad output line fails the test that called Run.
        for (std::string line; std::getline(text, line);) lines.push_back(json::parse(line));
        return lines;
    }

    // Declared first and so destroyed last; probe and panel below point into its world and own
    // nothing.
    support::PlatformFixture fixture;
    ShotRenderer renderer;
    InputProbe* probe = nullptr;
    engine::SceneObject* panel = nullptr;
};

TEST_F(ScriptDriverTest, CommandsThatCannotRunSayWhy) {
    struct Case {
        const char* line;
        const char* error;
    };
    // The bad numbers cover negative, non-numeric, too large, NaN and fractional values. The two
    // prefs conditions lack a key and an equals sign. "Far Away" also shows that a path may
    // contain spaces.
    const Case cases[] = {
        {"wait -1", "wait needs seconds"},
        {"wait soon", "wait needs seconds"},
        {"wait 99999", "wait needs seconds"},
        {"wait nan", "wait needs seconds"},
        {"frames 1.5", "frames needs a count"},
        {"frames", "frames needs a count"},
        {"tap", "tap needs a path"},
        {"tap Canvas/Nothing", "no object at Canvas/Nothing"},
        {"tap Canvas/Panel", "object is inactive: Canvas/Panel"},
        {"tap Canvas/Far Away", "object is off the canvas: Canvas/Far Away"},
        {"tap Canvas/Shrunk", "object has no size: Canvas/Shrunk"},
        {"press Hyper", "unknown key: Hyper"},
        {"type", "type needs text"},
        {"waitfor Canvas", "waitfor needs a condition and a timeout"},
        {"waitfor Canvas later", "waitfor needs a timeout"},
        {"waitfor prefs =1 1", "cannot read the condition: prefs =1"},
        {"waitfor prefs music 1", "cannot read the condition: prefs music"},
        {"dump Canvas/Nothing", "no object at Canvas/Nothing"},
        {"shot", "shot needs a file name"},
        {"launch rockets", "unknown command"},
    };
    for (const Case& c : cases) {
        bool allOk = true;
        const std::vector<json> lines = Run(c.line, &allOk);
        // A refused command still prints one line, no more and no less.
        ASSERT_EQ(lines.size(), 1u) << c.line;
        EXPECT_FALSE(allOk) << c.line;
        EXPECT_EQ(lines[0]["ok"], false) << c.line;
        // rfind from position 0 can match only at the start, so this is a prefix test: the driver
        // may add detail after the expected text.
        EXPECT_EQ(lines[0]["error"].get<std::string>().rfind(c.error, 0), 0u)
            << c.line << " -> " << lines[0]["error"];
    }
    // All the cases share one world, so a single frame run by any of them, such as a wait started
    // before its number was checked, would show here.
    EXPECT_EQ(fixture.world().time().frameCount(), 0);
}

TEST_F(ScriptDriverTest, WaitsInSimulatedFramesAndSkipsComments) {
    bool allOk = false;
    // Blank lines and comments, indented or not, print nothing, and the carriage return after 0.5
    // must not spoil the number.
    const std::vector<json> lines =
        Run("# setup\n\n   \nwait 0.5\r\nframes 3\n  # indented comment\n", &allOk);
    EXPECT_TRUE(allOk);
    ASSERT_EQ(lines.size(), 2u);
    // The time is compared with itself here because it is a floating-point sum; the next check
    // gives it a tolerance. Half a second at 60 frames a second is 30 frames.
    EXPECT_EQ(lines[0], (json{{"cmd", "wait"}, {"ok", true}, {"frames", 30}, {"time", lines[0]["time"]}}));
    EXPECT_NEAR(lines[0]["time"].get<double>(), 0.5, 1e-6);
    EXPECT_EQ(lines[1]["frames"], 3);
    // 30 frames from the wait plus 3 from the frames command.
    EXPECT_EQ(fixture.world().time().frameCount(), 33);
}

TEST_F(ScriptDriverTest, TapPressAndTypeReachTheInput) {
    const std::vector<json> lines = Run("tap Canvas/Play Button\npress Escape\ntype hello world\n");
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0]["x"], 740.0);
    EXPECT_EQ(lines[0]["y"], 410.0);
    EXPECT_EQ(probe->seen, (std::vector<std::string>{"began 740,410", "ended 740,410", "escape down",
                                                     "text hello world"}));
    // The script has no wait: the commands step the world themselves, five frames between the
    // three of them.
    EXPECT_EQ(fixture.world().time().frameCount(), 5);
}

TEST_F(ScriptDriverTest, WaitForConditions) {
    // The panel is inactive, so the timer that will show it goes on its active parent; the probe
    // serves only as a component to call Invoke on.
    auto& host = panel->parent()->AddComponent<InputProbe>();
    host.Invoke("Show", 1.0f, [this] { panel->SetActive(true); });
    fixture.preferences().SetInt("music", 1);
    // As a double, 1.1f is about 1.10000002, so an exact comparison with 1.1 would not match; the
    // condition below must still hold.
    fixture.preferences().SetFloat("promo_version", 1.1f);
    fixture.preferences().SetString("cdn_path", "file:///cdn/");

    // The last word is the timeout and the rest is the condition. The order matters: the first
    // line waits until the panel shows, which the next two rely on.
    const std::vector<json> lines =
        Run("waitfor Canvas/Panel 2\n"
            "waitfor missing Canvas/Panel 0.5\n"
            "waitfor exists Canvas/Panel 0\n"
            "waitfor prefs music=1 0\n"
            "waitfor prefs promo_version=1.1 0\n"
            "waitfor prefs cdn_path=file:///cdn/ 0\n"
            "waitfor prefs music=2 0.1\n"
            "waitfor prefs nothing= 0\n");
    ASSERT_EQ(lines.size(), 8u);
    EXPECT_EQ(lines[0]["ok"], true);
    // The panel appears after one second, 60 frames, well inside the two allowed.
    EXPECT_EQ(lines[0]["frames"], 60);
    // The panel is showing by now, so "missing" runs out its 0.5 seconds, 30 frames. The condition
    // is echoed without its timeout.
    EXPECT_EQ(lines[1], (json{{"cmd", "waitfor"},
                              {"ok", false},
                              {"condition", "missing Canvas/Panel"},
                              {"frames", 30},
                              {"error", "timeout"}}));
    // A timeout of 0 still tests the condition, so whatever already holds succeeds.
    for (int i : {2, 3, 4, 5}) EXPECT_EQ(lines[i]["ok"], true) << lines[i];
    EXPECT_EQ(lines[6]["ok"], false);
    EXPECT_EQ(lines[7]["ok"], false);  // an absent key equals nothing, not even ""
}

TEST_F(ScriptDriverTest, DumpAndPrefsPrintOneLineOfJsonEach) {
    panel->name = "Bad \xff name";  // not UTF-8: the line must still be JSON
    fixture.preferences().SetInt("music", 1);
    fixture.preferences().SetString("name", "Ann");

    const std::vector<json> lines = Run("dump\ndump Canvas/Play Button\nprefs\n");
    ASSERT_EQ(lines.size(), 3u);
    const json& canvas = lines[0]["tree"]["roots"][0];
    EXPECT_EQ(canvas["name"], "Canvas");
    // The stray byte 0xff comes out as U+FFFD, which is ef bf bd in UTF-8. The panel is child 1
    // because it was created after the button, and it is dumped although inactive.
    EXPECT_EQ(canvas["children"][1]["name"], "Bad \xef\xbf\xbd name");
    EXPECT_EQ(lines[1]["tree"]["name"], "Play Button");
    // Unlike other commands, prefs prints the bare object, with no cmd or ok.
    EXPECT_EQ(lines[2], (json{{"music", 1}, {"name", "Ann"}}));
}

// Strict UTF-8: no stray or missing continuation bytes, no overlong forms, no surrogates,
// nothing past U+10FFFF.
bool IsUtf8(const std::string& text) {
    for (size_t i = 0; i < text.size();) {
        // Reading past the end gives 0, which is not a continuation byte, so a character cut short
        // is refused without a separate length check.
        const auto byte = [&](size_t at) { return at < text.size() ? uint8_t(text[at]) : 0; };
        const uint8_t lead = byte(i);
        size_t length = 1;
        uint32_t point = lead;
        if (lead >= 0x80) {
            // The lead byte gives the length; 0x80 to 0xbf can only continue a character, so they
            // get 0 and are refused.
            length = lead >= 0xf0 ? 4 : lead >= 0xe0 ? 3 : lead >= 0xc0 ? 2 : 0;
            if (length == 0 || lead > 0xf4) return false;
            // Keeps the lead's payload bits: 0x1f for two bytes, 0x0f for three, 0x07 for four.
            // For c3 a9 that is 3, then 3 << 6 | 0x29 = 0xe9.
            point = lead & (0x7f >> length);
            for (size_t k = 1; k < length; ++k) {
                if ((byte(i + k) & 0xc0) != 0x80) return false;
                point = (point << 6) | (byte(i + k) & 0x3f);
            }
            // Indexed by length, the lowest code point that needs that many bytes. c0 af decodes
            // to 0x2f, below 0x80, so it is overlong.
            static constexpr uint32_t SMALLEST[] = {0, 0, 0x80, 0x800, 0x10000};
            // ed a0 80 decodes to 0xd800, the first surrogate, and f4 90 80 80 to 0x110000, just
            // past the limit.
            if (point < SMALLEST[length] || point > 0x10ffff || (point >= 0xd800 && point <= 0xdfff))
                return false;
        }
        i += length;
    }
    return true;
}

// Whatever bytes a script holds, every line printed is UTF-8 JSON.
TEST_F(ScriptDriverTest, EveryLineIsUtf8JsonWhateverTheScriptHolds) {
    const char* lines[] = {
        "tap Canvas/\xff\xfe",                 // bytes that never start a character
        "type caf\xc3",                        // a character cut at the end
        "type \xc0\xaf and \xe0\x80\xaf",      // overlong forms
        "dump \xed\xa0\x80",                   // a surrogate
        "waitfor missing \xf4\x90\x80\x80 0",  // past U+10FFFF
        "\x80\x81 rockets",                    // the command itself
        "waitfor prefs \xfe=\xff 0",
        "shot \xff.png",
        "type \x01\x1b[2J\x7f",  // control characters
    };
    std::string script;
    for (const char* line : lines) script += std::string(line) + "\n";
    // Run is not used because its parse would throw at the first bad line; here each raw line is
    // checked and named in the trace.
    std::ostringstream out;
    app::ScriptDriver driver(
        {fixture.world(), [this] { fixture.world().RunFrame(); }, &renderer, &fixture.preferences()}, out);
    std::istringstream in(script);
    driver.Run(in);
    std::istringstream text(out.str());
    size_t count = 0;
    // count doubles as the index of the command that produced the line, which works because each
    // command prints one line in script order.
    for (std::string line; std::getline(text, line); ++count) {
        SCOPED_TRACE(lines[count]);
        EXPECT_TRUE(IsUtf8(line)) << line;
        // With exceptions turned off, parse returns a discarded value for invalid JSON.
        EXPECT_FALSE(json::parse(line, nullptr, false).is_discarded()) << line;
    }
    EXPECT_EQ(count, std::size(lines));
}

TEST_F(ScriptDriverTest, ShotsGoToTheRenderer) {
    const std::vector<json> ok = Run("shot out/first.png\n");
    EXPECT_EQ(ok[0], (json{{"cmd", "shot"}, {"ok", true}, {"file", "out/first.png"}}));
    renderer.succeed = false;
    const std::vector<json> failed = Run("shot /nowhere/x.png\n");
    // The renderer's message reaches the output word for word.
    EXPECT_EQ(failed[0]["error"], "Could not write /nowhere/x.png: No space left on device");
    EXPECT_EQ(renderer.shots, (std::vector<std::string>{"out/first.png", "/nowhere/x.png"}));
}

TEST_F(ScriptDriverTest, QuitOrTheAppQuittingEndsTheScript) {
    bool allOk = false;
    std::vector<json> lines = Run("frames 1\nquit\nframes 5\n", &allOk);
    // Ending through quit counts as success, even with commands left unread.
    EXPECT_TRUE(allOk);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1], (json{{"cmd", "quit"}, {"ok", true}}));
    EXPECT_TRUE(fixture.world().quitRequested());
    // Only the first command ran a frame; the five after quit never happened and printed nothing.
    EXPECT_EQ(fixture.world().time().frameCount(), 1);
}

TEST_F(ScriptDriverTest, AppQuittingMidWaitStopsTheScript) {
    auto& host = panel->parent()->AddComponent<InputProbe>();
    // Half a second in is frame 30, far short of the 600 the ten-second wait asks for.
    host.Invoke("Quit", 0.5f, [this] { fixture.world().Quit(); });
    const std::vector<json> lines = Run("wait 10\nframes 5\n");
    // The interrupted wait still reports the frames it ran, while the command after it prints no
    // line.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]["frames"], 30);
}

}  // namespace
