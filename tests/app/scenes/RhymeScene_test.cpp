// The main screen as the app builds it, started through the start scene and drawn on the
// offscreen renderer. Leaves a screenshot in <build>/screenshots for people to look at.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "app/scenes/StartScene.h"
#include "platform/backends/sdl/SdlImageCodec.h"
#include "platform/backends/sdl/SdlWindow.h"
#include "platform/engine/World.h"
#include "platform/services/Language.h"
#include "platform/ui/DrawPass.h"
#include "platform/ui/GridLayout.h"
#include "platform/ui/Placement.h"
#include "platform/ui/Text.h"
#include "platform/ui/TreeWalk.h"
#include "playlist/MediaObject.h"
#include "playlist/MyScrollRect.h"
#include "playlist/Playlist.h"
#include "support/AppStartFixture.h"
#include "support/ErrorText.h"
#include "support/FakeReachability.h"
#include "support/RecordingAudio.h"
#include "ui/DialogBase.h"
#include "ui/Dialogs.h"

namespace {

class RhymeSceneTest : public ::testing::Test, public support::AppStartFixture {
protected:
    // The screen is built in the language of `code`.
    explicit RhymeSceneTest(const char* code = services::Language::ENGLISH) {
        language.Set(code);
        platform.language = &language;
        platform.audio = &audio;
        platform.reachability = &reachability;
        scenes::RegisterScenes(world(), platform);
        world().LoadScene(scenes::START_SCENE);
        RunFrames(1);  // the hub starts and loads "Rhyme"
    }

    engine::SceneObject& Content() { return *world().Find("Canvas/Grid/Content"); }
    MyScrollRect& Grid() { return *world().Find("Canvas/Grid")->GetComponent<MyScrollRect>(); }

    // Moves one finger in six equal steps with a frame after each, so the scene sees a movement
    // and not a jump. From x 1000 to 500 the first step lands at about 917 and the third at 750.
    void Drag(engine::Vec2 from, engine::Vec2 to) {
        world().input().TouchDown(1, from);
        RunFrames(1);
        for (int i = 1; i <= 6; ++i) {
            world().input().TouchMove(1, from + (to - from) * (i / 6.0f));
            RunFrames(1);
        }
        world().input().TouchUp(1, to);
        RunFrames(1);
    }

    // Draws the world, saves it in <build>/screenshots as `name`.png and reads it back.
    gui::ImageData Shoot(backends::SdlRenderer& renderer, const std::string& name) {
        renderer.Clear({0, 0, 0, 1});
        gui::DrawWorld(world(), renderer);
        renderer.Present();
        auto folder = std::filesystem::path(RHYMES_BINARY_DIR) / "screenshots";
        std::filesystem::create_directories(folder);
        const auto file = folder / (name + ".png");
        EXPECT_EQ(support::ErrorText(renderer.SaveScreenshot(file.string())), "");
        auto shot = gui::DecodeImageFile(file);
        EXPECT_TRUE(shot);
        return shot ? std::move(*shot) : gui::ImageData{};
    }

    services::Language language{std::filesystem::path(RHYMES_BINARY_DIR) / "locale", nullptr};
    support::RecordingAudio audio;
    support::FakeReachability reachability;
};

TEST_F(RhymeSceneTest, TheGridPopsInThenScrollsByDragAndWheel) {
    auto* playlist = world().Find("Playlist")->GetComponent<Playlist>();
    ASSERT_EQ(playlist->videoThumbnails.size(), 8u);

    // While the first buttons pop in the grid does not move.
    RunFor(0.2);
    Drag({1000, 400}, {500, 400});
    EXPECT_EQ(Content().transform.anchoredPosition.x, 0);

    RunFor(2.5);
    for (const engine::Handle<MediaObject>& media : playlist->videoThumbnails)
        EXPECT_FLOAT_EQ(media->gameObject().transform.localScale.x, 1);
    float wider = Content().transform.sizeDelta.x - 1280;
    ASSERT_GT(wider, 0);

    Drag({1000, 400}, {500, 400});
    EXPECT_LT(Content().transform.anchoredPosition.x, -wider);  // pulled past the end
    RunFor(1.5);
    EXPECT_NEAR(Content().transform.anchoredPosition.x, -wider, 0.5);  // and sprung back
    EXPECT_NEAR(Grid().horizontalNormalizedPosition(), 1, 0.01);

    world().input().MouseMove({640, 400});
    world().input().MouseWheel(1);
    RunFrames(1);
    const float back = std::min(0.0f, -wider + Grid().scrollSensitivity);
    EXPECT_NEAR(Content().transform.anchoredPosition.x, back, 0.5);
    // A sideways swipe toward the right scrolls the other way, as far as the end.
    world().input().MouseWheelX(1);
    RunFrames(1);
    EXPECT_NEAR(Content().transform.anchoredPosition.x, std::max(-wider, back - Grid().scrollSensitivity),
                0.5);
}

TEST_F(RhymeSceneTest, DrawsTheTintedCardsOverTheBackdrop) {
    auto created = backends::SdlWindow::Create({"test", true, 1280, 720, platform.bundle});
    ASSERT_TRUE(created) << created.error().message;
    gui::Renderer& renderer = (*created)->renderer();
    RunFor(3.0);
    renderer.Clear({0, 0, 0, 1});
    gui::DrawWorld(world(), renderer);
    renderer.Present();
    auto folder = std::filesystem::path(RHYMES_BINARY_DIR) / "screenshots";
    std::filesystem::create_directories(folder);
    ASSERT_EQ(support::ErrorText(renderer.SaveScreenshot((folder / "rhyme_main.png").string())), "");
    auto shot = gui::DecodeImageFile(folder / "rhyme_main.png");
    ASSERT_TRUE(shot);

    auto pixel = [&](engine::Vec2 canvasPoint) {
        const uint8_t* p = &shot->pixels[(static_cast<size_t>(canvasPoint.y) * shot->width +
                                          static_cast<size_t>(canvasPoint.x)) *
                                         4];
        return std::vector<int>{p[0], p[1], p[2]};
    };
    // The first card's rim shows its row's colour, #FFD93D.
    auto* first = world().Find("Canvas/Grid/Content/MediaButton[0]/Body/ThumbnailBG");
    ASSERT_NE(first, nullptr);
    engine::Rect card = gui::PlacementOf(*first).CanvasRect();
    auto rim = pixel({card.x + 7, card.y + card.height / 2});
    EXPECT_NEAR(rim[0], 0xFF, 40);
    EXPECT_NEAR(rim[1], 0xD9, 40);
    EXPECT_NEAR(rim[2], 0x3D, 60);
    // The sky shows above the grid, left of the title's end.
    auto sky = pixel({20, 118});
    EXPECT_GT(sky[2], 200);
    EXPECT_GT(sky[2], sky[0]);
}

// Every visible text's size on the output, in output pixels.
class TextSizes : public gui::TreeVisitor {
public:
    explicit TextSizes(float outputScale) : _scale(outputScale) {}
    void Visit(engine::SceneObject& object, const gui::WalkState& state) override {
        auto* text = object.GetComponent<gui::Text>();
        if (!text || !text->enabled() || text->text().empty() || state.alpha <= 0) return;
        sizes.emplace_back(object.name + " \"" + text->text() + "\"",
                           text->drawnFontSize() * state.placement.scale.y * _scale);
        if (object.name == "Name" && text->drawnFontSize() > 0 && text->drawnText() != text->text())
            cutNames.push_back(text->text() + " drawn as " + text->drawnText());
    }
    void EnterClip(engine::Rect) override {}
    void LeaveClip() override {}
    std::vector<std::pair<std::string, float>> sizes;
    std::vector<std::string> cutNames;  // a card's name that did not fit whole

private:
    float _scale;
};

TEST_F(RhymeSceneTest, FillsTheWindowAtEveryShape) {
    const struct {
        int width, height, rows;
    } windows[] = {{1280, 720, 2}, {800, 600, 3}, {800, 1280, 4}, {640, 480, 3}, {720, 1280, 4}};
    for (const auto& window : windows) {
        const std::string size = std::to_string(window.width) + "x" + std::to_string(window.height);
        SCOPED_TRACE(size);
        auto created =
            backends::SdlWindow::Create({"test", true, window.width, window.height, platform.bundle});
        ASSERT_TRUE(created) << created.error().message;
        backends::SdlRenderer& renderer = (*created)->renderer();
        const backends::CanvasScaling scaling = renderer.Scaling();
        world().SetCanvasSize(scaling.CanvasSize());
        RunFor(3.0);
        auto shoot = [&](const std::string& name) { return Shoot(renderer, name + "_" + size); };
        auto black = [](const gui::ImageData& shot, int x, int y) {
            const uint8_t* p = &shot.pixels[(static_cast<size_t>(y) * shot.width + x) * 4];
            return p[0] < 8 && p[1] < 8 && p[2] < 8;
        };
        auto checkTexts = [&] {
            TextSizes texts(scaling.Scale());
            gui::WalkTree(world(), texts);
            EXPECT_FALSE(texts.sizes.empty());
            for (const auto& [what, pixels] : texts.sizes) EXPECT_GE(pixels, 14 - 0.01f) << what;
            EXPECT_THAT(texts.cutNames, testing::IsEmpty());
        };

        const gui::ImageData grid = shoot("layout_grid");
        // The backdrop reaches every edge: no black bars.
        for (int x = 0; x < window.width; x += 7) {
            EXPECT_FALSE(black(grid, x, 0)) << x;
            EXPECT_FALSE(black(grid, x, window.height - 1)) << x;
        }
        for (int y = 0; y < window.height; y += 7) {
            EXPECT_FALSE(black(grid, 0, y)) << y;
            EXPECT_FALSE(black(grid, window.width - 1, y)) << y;
        }
        // The top buttons keep to the window's top-right corner, the title to its top-left.
        const engine::Rect quit =
            gui::PlacementOf(*world().Find("Canvas/MainInteractables/Quit")).CanvasRect();
        EXPECT_NEAR((quit.x + quit.width) * scaling.Scale(), window.width - 22 * scaling.Scale(), 1);
        EXPECT_NEAR(quit.y * scaling.Scale(), 22 * scaling.Scale(), 1);
        EXPECT_LT(gui::PlacementOf(*world().Find("Canvas/Title")).CanvasRect().x, 60);
        // The grid uses the height.
        EXPECT_EQ(Content().GetComponent<gui::GridLayout>()->arrangedRows(), window.rows);
        // In portrait two columns of larger cards take the width.
        if (window.height > window.width) {
            const engine::Rect first =
                gui::PlacementOf(*world().Find("Canvas/Grid/Content/MediaButton[0]/Body/ThumbnailBG"))
                    .CanvasRect();
            const engine::Rect next =
                gui::PlacementOf(*world().Find("Canvas/Grid/Content/MediaButton[4]/Body/ThumbnailBG"))
                    .CanvasRect();
            EXPECT_GT(first.width, 1.5f * 300);
            EXPECT_GT(next.x + next.width - first.x, 0.8f * scaling.CanvasSize().x);
            EXPECT_LT(next.x + next.width, scaling.CanvasSize().x);
        }
        checkTexts();

        // The parental gate in front of the settings, over the whole window.
        world().Find("Dialogs")->GetComponent<ui::dialogs::Dialogs>()->ShowDialog(
            ui::dialogs::Dialogs::DialogType::Settings);
        RunFor(1.0);
        const gui::ImageData gate = shoot("layout_gate");
        EXPECT_FALSE(black(gate, 0, 0));
        EXPECT_FALSE(black(gate, window.width - 1, window.height - 1));
        checkTexts();
        world().Find("Dialogs/ParentalDialog")->GetComponent<ui::dialogs::DialogBase>()->Close();
        RunFor(0.5);
    }
}

class MirroredRhymeSceneTest : public RhymeSceneTest {
protected:
    MirroredRhymeSceneTest() : RhymeSceneTest("ar") {}
};

// Right to left the screen is the mirror image: the title at the top right, the buttons
// at the top left with Quit in the corner, the first card at the right and the grid
// scrolling toward the left; the gate's keypad keeps its order.
TEST_F(MirroredRhymeSceneTest, ArabicMirrorsTheMainScreenButNotTheKeypad) {
    auto created = backends::SdlWindow::Create({"test", true, 1280, 720, platform.bundle});
    ASSERT_TRUE(created) << created.error().message;
    backends::SdlRenderer& renderer = (*created)->renderer();
    world().SetCanvasSize(renderer.Scaling().CanvasSize());
    RunFor(3.0);
    auto rect = [&](const std::string& path) { return gui::PlacementOf(*world().Find(path)).CanvasRect(); };
    auto shoot = [&](const std::string& name) { Shoot(renderer, name + "_ar_1280x720"); };
    shoot("layout_grid");

    const engine::Rect title = rect("Canvas/Title"), quit = rect("Canvas/MainInteractables/Quit");
    EXPECT_NEAR(title.x + title.width, 1280 - 40, 1);
    EXPECT_NEAR(quit.x, 22, 1);
    EXPECT_NEAR(quit.y, 22, 1);
    EXPECT_GT(rect("Canvas/MainInteractables/Settings").x, quit.x + 3 * 100);

    // Two rows: the second column lies left of the first, and the first reaches the right.
    auto& layout = *Content().GetComponent<gui::GridLayout>();
    ASSERT_EQ(layout.arrangedRows(), 2);
    const engine::Rect first = rect("Canvas/Grid/Content/MediaButton[0]");
    const engine::Rect below = rect("Canvas/Grid/Content/MediaButton[1]");
    const engine::Rect next = rect("Canvas/Grid/Content/MediaButton[2]");
    EXPECT_NEAR(below.x, first.x, 1);
    EXPECT_GT(below.y, first.y);
    EXPECT_LT(next.x + next.width, first.x);
    EXPECT_GT(first.x + first.width, 1280 - 100);
    EXPECT_LE(first.x + first.width, 1280);
    // The rest of the grid is to the left: a drag to the right brings it in, and no
    // further than its end, whose last card then shows at the left edge.
    const float wider = Content().transform.sizeDelta.x - 1280;
    ASSERT_GT(wider, 0);
    Drag({300, 400}, {1100, 400});
    RunFor(2.0);
    EXPECT_NEAR(rect("Canvas/Grid/Content/MediaButton[0]").x, first.x + wider, 1);
    const engine::Rect last = rect("Canvas/Grid/Content/MediaButton[7]");
    EXPECT_GE(last.x, 0);
    EXPECT_LT(last.x, 100);
    // The cards in view are the ones drawn.
    const auto near = layout.ChildrenNear(wider, wider + 1280);
    EXPECT_EQ(near.last, 8u);
    EXPECT_LE(near.first, 6u);
    Drag({1100, 400}, {100, 400});
    RunFor(2.0);
    EXPECT_NEAR(rect("Canvas/Grid/Content/MediaButton[0]").x, first.x, 1);

    world().Find("Dialogs")->GetComponent<ui::dialogs::Dialogs>()->ShowDialog(
        ui::dialogs::Dialogs::DialogType::Settings);
    RunFor(1.0);
    shoot("layout_gate");
    const std::string keys = "Dialogs/ParentalDialog/Panel/";
    auto key = [&](int digit) {
        auto* object = world().Find(keys + "Key" + std::to_string(digit));
        return object ? gui::PlacementOf(*object).CanvasRect() : engine::Rect{};
    };
    EXPECT_LT(key(1).x, key(2).x);
    EXPECT_LT(key(2).x, key(3).x);
    const engine::Rect close = rect(keys + "Close"), panel = rect("Dialogs/ParentalDialog/Panel");
    EXPECT_LT(close.x, panel.x);
}

}  // namespace
