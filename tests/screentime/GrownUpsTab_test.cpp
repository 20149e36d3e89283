// The settings' Grown-ups tab as the app builds it, behind the real dialog manager: what a
// grown-up can read and hit in every window, the chart's scale, and the questions asked
// before a video or the history goes. Leaves screenshots in <build>/screenshots.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/backends/sdl/SdlWindow.h"
#include "platform/backends/sqlite/SqlitePlayHistory.h"
#include "platform/engine/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/DrawPass.h"
#include "platform/ui/Image.h"
#include "platform/ui/Placement.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/TreeWalk.h"
#include "screentime/GrownUpsPanel.h"
#include "settings/DateUtils.h"
#include "support/DialogsFixture.h"
#include "ui/Dialogs.h"
#include "ui/GenericDialog.h"

namespace {

using Type = ui::dialogs::Dialogs::DialogType;

constexpr const char* TAB = "Dialogs/SettingsDialog/Panel/GrownUpsPanel";
constexpr const char* COLUMN = "Dialogs/SettingsDialog/Panel/GrownUpsPanel/Scroll/Content";
constexpr const char* QUESTION = "Dialogs/GenericDialog";

// Walks up to the root and joins the names with slashes, giving the same form as the paths above,
// such as "Dialogs/SettingsDialog/Panel".
std::string PathOf(const engine::SceneObject& object) {
    return object.parent() ? PathOf(*object.parent()) + "/" + object.name : object.name;
}

class GrownUpsTabTest : public support::DialogsTest {
protected:
    // The history has to be on the platform before the app starts. The fixture owns it and the
    // platform only borrows the pointer.
    void SetUp() override {
        history = backends::SqlitePlayHistory::Open(dataFolder());
        platform.history = history.get();
        Start();
    }
    void TearDown() override {
        // The world goes first, while the history its objects may use is still open. The history
        // itself is closed later, with the fixture's members.
        DestroyWorld();
        platform.history = nullptr;
    }

    // Counts back from the fixture's clock, so an entry lands on the same day of the chart
    // whatever the real date is.
    int64_t SecondsAgo(int64_t seconds) const { return utcNow.time_since_epoch().count() - seconds; }

    // The settings on the Grown-ups tab, listing `videos` as cached.
    GrownUpsPanel& OpenTab() {
        dialogs().ShowDialogDirect(Type::Settings);
        auto& panel = *Object(TAB).GetComponent<GrownUpsPanel>();
        // Both hooks are replaced before the tab is opened, so the list shows the fixture's videos
        // and no real file is touched. Deleting notes the name and also removes the entry, because
        // the tab reads the list again and must find it shorter.
        panel.cachedVideos = [this] { return videos; };
        panel.deleteVideo = [this](const std::string& name) {
            deleted.push_back(name);
            std::erase_if(videos, [&](const auto& video) { return video.name == name; });
        };
        RunFor(1.0);  // the pop-in: a tap lands where the tab will stay
        Tap("Dialogs/SettingsDialog/Panel/GrownUpsTab");
        RunFrames(1);
        return panel;
    }
    // Rows count from 0 in the order of the videos, so after a deletion the rows below move up by
    // one.
    std::string Row(int i) {
        return std::string(COLUMN) + "/CacheList/CachedVideo[" + std::to_string(i) + "]";
    }
    void ScrollTo(float where) {  // 0 the top, 1 the end
        Object(std::string(TAB) + "/Scroll")
            .GetComponent<gui::ScrollView>()
            ->SetVerticalNormalizedPosition(where);
        // The new position takes effect in the layout with the next frame; a tap or a measurement
        // before that would use the old places.
        RunFrames(1);
    }
    ui::dialogs::GenericDialog& Question() { return *dialogs().genericDialog(); }

    std::unique_ptr<backends::SqlitePlayHistory> history;
    // The sizes are in bytes and shown in decimal megabytes: 1'800'000 / 1'000'000 reads "1.8 MB".
    std::vector<GrownUpsPanel::CachedVideo> videos{{"Twinkle Twinkle Little Star", 12'300'000},
                                                   {"Humpty Dumpty", 1'800'000},
                                                   {"Baa Baa Black Sheep", 840'000}};
    std::vector<std::string> deleted;
};

// Every text drawn and every target under the settings dialog, in output pixels.
class Sizes : public gui::TreeVisitor {
public:
    explicit Sizes(float outputScale) : _scale(outputScale) {}
    // Collects sizes as they come out on the screen: a text drawn at 20 with a placement scale of
    // 1 and an output scale of 0.75 counts as 15 pixels. Texts that are empty or not drawn are
    // left out, since there is nothing to read.
    void Visit(engine::SceneObject& object, const gui::WalkState& state) override {
        const std::string path = PathOf(object);
        if (!path.starts_with("Dialogs/SettingsDialog")) return;
        const engine::Rect rect = state.placement.CanvasRect();
        if (auto* text = object.GetComponent<gui::Text>();
            text && !text->text().empty() && text->drawnFontSize() > 0)
            texts.emplace_back(path + " \"" + text->text() + "\"",
                               text->drawnFontSize() * state.placement.scale.y * _scale);
        // Only what lies inside the tab's scrolling window can be hit.
        const engine::Rect shown = gui::Intersect(rect, state.clip);
        // The clip only decides whether a target counts at all. Its full size is then recorded, so
        // a button cut by the edge of the scrolling window is not taken for a small one.
        if (shown.width > 0 && (object.GetComponent<gui::Button>() || object.GetComponent<gui::Toggle>()))
            targets.emplace_back(path, engine::Vec2{rect.width * _scale, rect.height * _scale});
    }
    std::vector<std::pair<std::string, float>> texts;
    std::vector<std::pair<std::string, engine::Vec2>> targets;

private:
    float _scale;
};

TEST_F(GrownUpsTabTest, EveryTextAndTargetIsBigEnoughInEveryWindowAndTheTabScrollsToItsEnd) {
    // Gives the chart a bar and the most watched list an entry, so their labels are measured too.
    history->Add({"Humpty Dumpty", SecondsAgo(60), 150});
    const struct { int width, height; } windows[] = {{1280, 720}, {800, 600}, {640, 480}, {720, 1280}};
    for (const auto& window : windows) {
        const std::string size = std::to_string(window.width) + "x" + std::to_string(window.height);
        SCOPED_TRACE(size);
        auto created =
            backends::SdlWindow::Create({"test", true, window.width, window.height, platform.bundle});
        ASSERT_TRUE(created) << created.error().message;
        backends::SdlRenderer& renderer = (*created)->renderer();
        const backends::CanvasScaling scaling = renderer.Scaling();
        // The layout has to follow this window's canvas, so the size is set before the tab is
        // opened; otherwise the previous window's layout would be measured.
        world().SetCanvasSize(scaling.CanvasSize());
        OpenTab();
        RunFor(1.0);
        // Each end is drawn and measured by itself, because targets outside the scrolling window
        // are skipped and neither position alone shows the whole tab.
        for (const char* end : {"top", "end"}) {
            SCOPED_TRACE(end);
            ScrollTo(std::string(end) == "end" ? 1 : 0);
            renderer.Clear({0, 0, 0, 1});
            gui::DrawWorld(world(), renderer);
            renderer.Present();
            const auto folder = std::filesystem::path(RHYMES_BINARY_DIR) / "screenshots";
            std::filesystem::create_directories(folder);
            EXPECT_TRUE(renderer.SaveScreenshot(
                (folder / ("grownups_" + std::string(end) + "_" + size + ".png")).string()));
            Sizes sizes(scaling.Scale());
            gui::WalkTree(world(), sizes);
            // The loops below pass on an empty list, so these minimums make sure that something
            // was found. The 0.01 taken off each limit allows for rounding in the scale.
            EXPECT_GT(sizes.texts.size(), 10u);
            for (const auto& [what, pixels] : sizes.texts) EXPECT_GE(pixels, 14 - 0.01f) << what;
            EXPECT_GT(sizes.targets.size(), 2u);
            for (const auto& [what, box] : sizes.targets) {
                EXPECT_GE(box.x, 48 - 0.01f) << what;
                EXPECT_GE(box.y, 48 - 0.01f) << what;
            }
        }
        // The last row can be reached, and its size reads whole on one line.
        const engine::Rect view = gui::PlacementOf(Object(std::string(TAB) + "/Scroll")).CanvasRect();
        // The loop above ended at the bottom, so the last of the three rows must now lie inside
        // the view. Half a unit is left for rounding.
        const engine::Rect last = gui::PlacementOf(Object(Row(2) + "/Delete")).CanvasRect();
        EXPECT_LE(last.y + last.height, view.y + view.height + 0.5f);
        auto* sizeText = Object(Row(1) + "/Size").GetComponent<gui::Text>();
        EXPECT_EQ(sizeText->text(), "1.8 MB");
        // The drawn text is compared as well as the set one, because a label too narrow for its
        // text would wrap or shorten only what is drawn.
        EXPECT_EQ(sizeText->drawnText(), "1.8 MB");
        // Closed fully before the next window, so that the settings are opened anew at the new
        // canvas size.
        Tap("Dialogs/SettingsDialog/Panel/Close");
        RunFor(0.5);
        ASSERT_FALSE(Visible("Dialogs/SettingsDialog"));
    }
}

TEST_F(GrownUpsTabTest, TheChartLabelsItsBarsWithMinutesOnARoundScale) {
    const struct {
        int most, scale;
    } scales[] = {{0, 10}, {2, 10}, {10, 10}, {11, 20}, {45, 60}, {100, 120}, {200, 240}, {1440, 1440}};
    // The scale is the next round value that holds the largest day: 11 minutes need 20, and 200
    // need 240. It never goes below 10, even for an empty week, and 1440 is a whole day of 24 * 60
    // minutes.
    for (const auto& c : scales) EXPECT_EQ(GrownUpsPanel::ScaleMinutes(c.most), c.scale) << c.most;

    // Two minutes yesterday and none today: a fifth of the scale, not a full bar.
    history->Add({"Humpty Dumpty", SecondsAgo(24 * 3600), 120});
    OpenTab();
    const std::string column = COLUMN;
    // Only the top label carries the unit. The middle one is half of it, 10 / 2 = 5.
    EXPECT_EQ(Object(column + "/ScaleTop").GetComponent<gui::Text>()->text(), "10 min");
    EXPECT_EQ(Object(column + "/ScaleMiddle").GetComponent<gui::Text>()->text(), "5");
    // Yesterday's entry falls in Bar5. Its 120 s are 2 minutes, and 2 / 10 of the scale is a fifth
    // of the full bar height.
    const engine::Rect bar = gui::PlacementOf(Object(column + "/Bar5")).CanvasRect();
    EXPECT_NEAR(bar.height, GrownUpsPanel::BAR_HEIGHT / 5, 0.5);
    auto& minutes = Object(column + "/Bar5/Minutes");
    EXPECT_EQ(minutes.GetComponent<gui::Text>()->text(), "2");
    // Canvas y grows downwards, so y + height is the label's lower edge and the bar's y is its
    // top. The two may differ by up to 4 units, while the centres must agree to half a unit.
    const engine::Rect label = gui::PlacementOf(minutes).CanvasRect();
    EXPECT_NEAR(label.y + label.height, bar.y, 4) << "the minutes sit on the bar's top";
    EXPECT_NEAR(label.x + label.width / 2, bar.x + bar.width / 2, 0.5);
}

TEST_F(GrownUpsTabTest, DeletingAVideoAndClearingTheHistoryAskFirstAndCancelKeepsEverything) {
    history->Add({"Humpty Dumpty", SecondsAgo(60), 150});
    const struct {
        const char* what;
        std::string button;
        const char* head;
        const char* question;
        const char* action;
    } cases[] = {
        {"delete", Row(1) + "/Delete", "Delete?", "Delete Humpty Dumpty from this device?", "Delete"},
        {"clear", std::string(COLUMN) + "/ClearHistory", "Clear history?",
         "Forget what was watched: the week's minutes and the most watched?", "Clear"},
    };
    // The order suits the shared history: deleting a video leaves the one entry in place, so the
    // clearing case still finds it. The shortened video list stays short for the second case,
    // which does not look at it.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        deleted.clear();
        // The video rows are at the lower end of the tab and the clear button is reachable from
        // the top, and a tap only lands on what is scrolled into view.
        const float where = std::string(c.what) == "delete" ? 1 : 0;
        OpenTab();
        ScrollTo(where);
        Tap(c.button);
        ASSERT_TRUE(Visible(QUESTION));
        EXPECT_EQ(Question().head->text(), c.head);
        EXPECT_EQ(Question().content->text(), c.question);
        EXPECT_EQ(Object(std::string(QUESTION) + "/Panel/B1/Label").GetComponent<gui::Text>()->text(),
                  c.action);
        // The button that destroys something must stand out by its colour, so it is compared with
        // the dialog's own destructive colour rather than a fixed value.
        EXPECT_EQ(Object(std::string(QUESTION) + "/Panel/B1").GetComponent<gui::Image>()->color,
                  Question().destructive_color);
        EXPECT_EQ(Object(std::string(QUESTION) + "/Panel/B2/Label").GetComponent<gui::Text>()->text(),
                  "Cancel");
        // Nothing went yet.
        EXPECT_TRUE(deleted.empty());
        // The single entry added at the start is still counted, so opening the question has not
        // cleared anything.
        EXPECT_EQ(history->Counts(10).size(), 1u);

        // Cancel comes back to the tab with everything in place.
        Tap(std::string(QUESTION) + "/Panel/B2");
        RunFrames(1);
        EXPECT_FALSE(Visible(QUESTION));
        EXPECT_TRUE(Visible(TAB));
        EXPECT_TRUE(deleted.empty());
        EXPECT_EQ(history->Counts(10).size(), 1u);

        // The red action does it, and the tab shows it.
        ScrollTo(where);
        Tap(c.button);
        Tap(std::string(QUESTION) + "/Panel/B1");
        // The answer is acted on and the tab rebuilt over the following frames, so the list is
        // read only after them.
        RunFrames(2);
        EXPECT_TRUE(Visible(TAB)) << "the grown-up is back on the tab";
        if (std::string(c.what) == "delete") {
            EXPECT_EQ(deleted, std::vector<std::string>{"Humpty Dumpty"});
            // Row 1 held the deleted video; the one from row 2 has moved up into its place.
            EXPECT_EQ(Object(Row(1) + "/Label").GetComponent<gui::Text>()->text(), "Baa Baa Black Sheep");
        } else {
            EXPECT_TRUE(history->Counts(10).empty());
            EXPECT_EQ(Object(std::string(COLUMN) + "/MostWatched0").GetComponent<gui::Text>()->text(),
                      "Nothing watched yet");
        }
        Tap("Dialogs/SettingsDialog/Panel/Close");
        RunFor(0.5);
        ASSERT_FALSE(Visible("Dialogs/SettingsDialog"));
    }
}

}  // namespace
