/*
 * Builds small scenes, draws them with DrawWorld into a recording renderer and compares the calls
 * it noted: their kind, rectangle, colour and order. Draw empties the list of calls first, so each
 * check sees a single pass, while the textsRendered counter runs on across passes. The grid tests
 * run a frame before drawing, because that is when the cells get their places.
 */
#include "platform/ui/DrawPass.h"

#include <gtest/gtest.h>

#include "RecordingRenderer.h"
#include "UiTestHelpers.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/GridLayout.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "support/PlatformFixture.h"

namespace {

using testing_ui::ImageBox;
using testing_ui::RecordingRenderer;

gui::SpritePtr OnePixel() {
    gui::ImageData image;
    image.width = image.height = 1;
    // make_unique zeroes the four bytes of the one pixel; the tests look at draw calls, so its
    // colour does not matter.
    image.pixels = std::make_unique<uint8_t[]>(4);
    return std::make_shared<gui::Sprite>("pixel", std::move(image));
}

class DrawPassTest : public support::PlatformTest {
protected:
    RecordingRenderer renderer;
    void Draw() {
        renderer.calls.clear();
        gui::DrawWorld(world(), renderer);
    }
};

TEST_F(DrawPassTest, ParentsBeforeChildrenAndHiddenSubtreesSkipped) {
    auto& panel = ImageBox(world(), "Panel", {0, 0, 400, 400});
    panel.panelColor = engine::Color{1, 0, 0, 1};
    panel.cornerRadius = 12;
    auto& child = ImageBox(world(), "Child", {10, 10, 50, 50}, &panel.gameObject());
    child.sprite = OnePixel();
    // Three children are kept out in three different ways: a disabled image, an inactive object
    // and a scale of zero. That leaves the panel's fill and the first child's texture.
    auto& off = ImageBox(world(), "Off", {0, 0, 10, 10}, &panel.gameObject());
    off.sprite = OnePixel();
    off.SetEnabled(false);
    auto& inactive = ImageBox(world(), "Inactive", {0, 0, 10, 10}, &panel.gameObject());
    inactive.sprite = OnePixel();
    inactive.gameObject().SetActive(false);
    auto& collapsed = ImageBox(world(), "Collapsed", {0, 0, 10, 10}, &panel.gameObject());
    collapsed.sprite = OnePixel();
    collapsed.gameObject().transform.localScale = {0, 0, 1};

    // The image under this root is itself enabled, so the canvas alone decides: disabled it hides
    // the image, enabled it adds the third call.
    auto& hiddenRoot = world().CreateObject("HiddenCanvas");
    hiddenRoot.AddComponent<gui::Canvas>().SetEnabled(false);
    ImageBox(world(), "UnderHidden", {0, 0, 10, 10}, &hiddenRoot).sprite = OnePixel();

    Draw();
    ASSERT_EQ(renderer.Kinds(), (std::vector<std::string>{"fill", "texture"}));
    EXPECT_EQ(renderer.calls[0].value, 12);
    EXPECT_EQ(renderer.calls[1].rect, (engine::Rect{10, 10, 50, 50}));

    hiddenRoot.GetComponent<gui::Canvas>()->SetEnabled(true);
    Draw();
    EXPECT_EQ(renderer.calls.size(), 3u);
}

TEST_F(DrawPassTest, CanvasOrderGroupAlphaMaskClipAndRadialFill) {
    // Created first but given the higher sorting order, so its ring has to be drawn last, after
    // the masked image of the other canvas.
    auto& top = world().CreateObject("Top");
    top.transform.Stretch();
    top.AddComponent<gui::Canvas>().sortingOrder = 5;
    top.AddComponent<gui::CanvasGroup>().alpha = 0.5f;
    auto& ring = ImageBox(world(), "Ring", {0, 0, 20, 20}, &top);
    ring.sprite = OnePixel();
    ring.radialFill = true;
    ring.fillAmount = 0.42f;

    auto& bottom = world().CreateObject("Bottom");
    bottom.transform.Stretch();
    bottom.AddComponent<gui::Canvas>().sortingOrder = 1;
    auto& masked = testing_ui::Box(world(), "Mask", {100, 100, 50, 50}, &bottom);
    masked.AddComponent<gui::RectMask>();
    // The image is far larger than the mask, 500 px against 50. The cutting is left to the
    // renderer, with the push and pop of the clip standing around the texture call.
    ImageBox(world(), "Inside", {0, 0, 500, 500}, &masked).sprite = OnePixel();

    Draw();
    ASSERT_EQ(renderer.Kinds(), (std::vector<std::string>{"push", "texture", "pop", "radial"}));
    EXPECT_EQ(renderer.calls[0].rect, (engine::Rect{100, 100, 50, 50}));
    EXPECT_FLOAT_EQ(renderer.calls[3].value, 0.42f);
    // The ring sets no alpha of its own; the half comes from the group on its parent.
    EXPECT_FLOAT_EQ(renderer.calls[3].color.a, 0.5f);
}

TEST_F(DrawPassTest, GridCellsOutsideTheClipAreNotDrawn) {
    auto& view = testing_ui::Box(world(), "View", {0, 0, 600, 300});
    view.AddComponent<gui::RectMask>();
    auto& content = testing_ui::Box(world(), "Content", {0, 0, 0, 300}, &view);
    auto& grid = content.AddComponent<gui::GridLayout>();
    grid.rows = 1;
    grid.cellSize = {100, 100};
    grid.spacing = {0, 0};
    grid.padding = {0, 0};
    for (int i = 0; i < 20; ++i) ImageBox(world(), "Cell", {0, 0, 1, 1}, &content).sprite = OnePixel();
    world().RunFrame();  // the grid arranges its cells

    Draw();
    int drawn = 0;
    for (auto& call : renderer.calls) drawn += call.kind == "texture";
    EXPECT_EQ(drawn, 6);  // cells 0..5 overlap the 600 px view
    // The content started with no width; the grid set it to 20 cells of 100 px.
    EXPECT_EQ(content.transform.sizeDelta.x, 2000);
}

// Scrolled anywhere along a long grid, exactly the cards that reach into the view are
// drawn, a card grown past its cell (a pop-in) among them.
TEST_F(DrawPassTest, AScrolledGridDrawsExactlyTheCardsInTheView) {
    auto& view = testing_ui::Box(world(), "View", {0, 0, 600, 300});
    view.AddComponent<gui::RectMask>();
    auto& content = testing_ui::Box(world(), "Content", {0, 0, 0, 300}, &view);
    auto& grid = content.AddComponent<gui::GridLayout>();
    grid.rows = 2;
    grid.cellSize = {100, 100};
    grid.spacing = {20, 20};
    grid.padding = {10, 10};
    constexpr int CARDS = 400;
    for (int i = 0; i < CARDS; ++i) ImageBox(world(), "Card", {0, 0, 1, 1}, &content).sprite = OnePixel();
    world().RunFrame();  // the grid arranges its cards
    // Cards 18 and 19 (column 9, x 1090..1190) and 30 (column 15, x 1810..1910), grown
    // to 2.5 times their size about their centres, reach 125 px past their cells.
    for (int grown : {18, 19, 30}) content.child(grown)->transform.localScale = {2.5f, 2.5f, 1};

    // The content's x on the view: at the start, through the grown cards, far along, pulled
    // past the start, past the end, and far beyond it.
    for (float scroll : {0.0f, -1215.0f, -1290.0f, -4200.0f, 40.0f, -23500.0f, -30000.0f}) {
        content.transform.anchoredPosition.x = scroll;
        std::vector<float> expected;
        for (int i = 0; i < CARDS; ++i) {
            // Works the place out again without the grid: two cards to a column, columns 120 px
            // apart (100 plus 20 of spacing) after 10 px of padding. Card 30 is in column 15, so
            // before scrolling its centre is at 10 + 1800 + 50 = 1860, and at 2.5 times its size
            // it spans 1735 to 1985.
            const float centre = scroll + 10 + (i / 2) * 120 + 50;
            const float half = content.child(i)->transform.localScale.x * 50;
            // Strict on both sides, so a card that merely touches an edge is not expected. At a
            // scroll of -1215 the cell of card 18 ends at -25, yet the grown card reaches 50 and
            // has to be drawn.
            if (centre + half > 0 && centre - half < 600) expected.push_back(centre - half);
        }
        Draw();
        std::vector<float> drawn;
        for (auto& call : renderer.calls)
            if (call.kind == "texture") drawn.push_back(call.rect.x);
        // Comparing the lists in order checks the drawing order along with the choice of cards.
        // The last cell ends at 23990, so at -30000 both lists have to be empty.
        EXPECT_EQ(drawn, expected) << "scrolled to " << scroll;
    }
}

TEST_F(DrawPassTest, TextRendersOnceUntilItsStringChanges) {
    auto& text = testing_ui::Box(world(), "Label", {0, 0, 400, 60}).AddComponent<gui::Text>();
    text.SetText("Twinkle");
    Draw();
    Draw();
    // A new colour must not count as a new string: the label is drawn in it without being rendered
    // again.
    text.color = {1, 0, 0, 1};
    Draw();
    EXPECT_EQ(renderer.textsRendered, 1);
    EXPECT_EQ(renderer.calls.back().color, (engine::Color{1, 0, 0, 1}));
    text.SetText("Twinkle Star");
    Draw();
    EXPECT_EQ(renderer.textsRendered, 2);
    EXPECT_EQ(renderer.calls.back().text, "Twinkle Star");
}

TEST_F(DrawPassTest, WideTextShrinksIntoItsRect) {
    auto& text = testing_ui::Box(world(), "Label", {0, 0, 100, 40}).AddComponent<gui::Text>();
    // Fitting 400 px into 100 takes a quarter of the size. That turns 20 into 5, exactly the
    // minimum, so the text may shrink the whole way.
    text.fontSize = 20;
    text.minFontSize = 5;
    text.SetText(std::string(40, 'x'));  // the fake renders 10 px per character: 400 px
    Draw();
    ASSERT_EQ(renderer.calls.size(), 1u);
    EXPECT_FLOAT_EQ(renderer.calls[0].rect.width, 100);
    EXPECT_FLOAT_EQ(renderer.calls[0].rect.height, 5);
}

TEST_F(DrawPassTest, ACoveringImageFillsItsRectAndCutsOffTheSidesThatOverflow) {
    gui::ImageData wide;
    wide.width = 200;
    wide.height = 100;
    wide.pixels = std::make_unique<uint8_t[]>(200 * 100 * 4);
    // To cover a square of 100 px, the 200 x 100 picture keeps its full height and shows 100 of
    // its 200 px of width. The other 100 are split evenly, which starts the source at x 50.
    auto& image = ImageBox(world(), "Backdrop", {0, 0, 100, 100});
    image.sprite = std::make_shared<gui::Sprite>("wide", std::move(wide));
    image.cover = true;
    Draw();
    ASSERT_EQ(renderer.calls.size(), 1u);
    EXPECT_EQ(renderer.calls[0].rect, (engine::Rect{0, 0, 100, 100}));
    EXPECT_EQ(renderer.calls[0].source, (engine::Rect{50, 0, 100, 100}));  // the middle square
}

}  // namespace
