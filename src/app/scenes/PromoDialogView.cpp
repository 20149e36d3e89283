/*
 * Assembles the more-apps dialog in code and wraps it as a template, so the object tree is made
 * when the template is used. The dialog component sits on the root and receives handles to the
 * parts it works with: the grid's content, the template for one image, and the loading panel with
 * its text and slider. The loading panel is created after the grid so that it lies over the
 * images, and it starts inactive. The images themselves are not created here; the dialog gets the
 * container and the template for them.
 */
#include "app/scenes/PromoDialogView.h"

#include "app/scenes/DialogWidgets.h"
#include "app/scenes/SceneStyle.h"
#include "core/Master.h"
#include "files/FileUtils.h"
#include "platform/engine/BindWeak.h"
#include "platform/engine/World.h"
#include "platform/services/Tr.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/GridLayout.h"
#include "platform/ui/Image.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "ui/PromoDialog.h"

namespace scenes {

namespace {

using ui::dialogs::PromoDialog;

constexpr float PANEL_W = 1040, PANEL_H = 640;
constexpr float VIEW_TOP = 130, VIEW_H = 480;
constexpr engine::Vec2 CELL{352, 198};  // the large images are 16:9
constexpr float CELL_GAP = 24;
constexpr engine::Color BAR_BACK{0.88f, 0.85f, 0.95f, 1};
constexpr engine::Color BAR_FILL{0.30f, 0.74f, 0.42f, 1};

// One app's large image; the dialog sets its sprite and what a tap opens.
engine::Template PromoImageTemplate() {
    return engine::MakeTemplate("PromoImage", [](engine::SceneObject& root) {
        root.transform.sizeDelta = CELL;
        auto& image = root.AddComponent<gui::Image>();
        image.preserveAspect = true;
        root.AddComponent<gui::Button>();
    });
}

// The bar is 600 wide at x 220 in a panel 1040 wide, which leaves 220 free on either side. It
// takes no input: the slider is not interactable and only drives the stretched fill through its
// handle.
gui::Slider& AddLoadingBar(FileUtils& files, engine::SceneObject& parent) {
    auto& bar = parent.world().CreateObject("Bar", &parent);
    Place(bar, {220, 240, 600, 40});
    const gui::SpritePtr barSprite = files.GetAsset<gui::SpritePtr>("ui/Bar");
    auto& back = bar.AddComponent<gui::Image>();
    back.sprite = barSprite;
    back.color = BAR_BACK;

    auto& fill = parent.world().CreateObject("Fill", &bar);
    Stretch(fill);
    auto& fillImage = fill.AddComponent<gui::Image>();
    fillImage.sprite = barSprite;
    fillImage.color = BAR_FILL;
    fillImage.raycastTarget = false;

    auto& slider = bar.AddComponent<gui::Slider>();
    slider.interactable = false;
    slider.fill = fill.handle();
    return slider;
}

void FillPromoDialog(FileUtils& files, engine::SceneObject& root, const engine::Handle<Master>& hub) {
    auto& dialog = root.AddComponent<PromoDialog>();
    // The catalogue is looked up through the hub when the dialog asks for it, not while the tree
    // is being built.
    dialog.findCatalogue = engine::BindWeak(hub, &Master::promo);
    auto& panel = AddPanel(files, root, {PANEL_W, PANEL_H});
    OnClick(AddCloseButton(files, panel), static_cast<ui::dialogs::DialogBase&>(dialog),
            &ui::dialogs::DialogBase::Close);
    AddLabel(panel, "Title", {60, 36, PANEL_W - 120, 70}, N_("More apps"), 56, INK);

    auto& viewport = panel.world().CreateObject("Apps", &panel);
    Place(viewport, {40, VIEW_TOP, PANEL_W - 80, VIEW_H});
    viewport.AddComponent<gui::RectMask>();
    auto& content = panel.world().CreateObject("Content", &viewport);
    Place(content, {0, 0, PANEL_W - 80, VIEW_H});
    // The view is 1040 - 80 = 960 wide and two columns take 2 * 352 + 24 = 728, so the side
    // padding comes to 116. In height, 12 + 2 * 198 + 24 = 432 of the 480 are used.
    auto& grid = content.AddComponent<gui::GridLayout>();
    grid.cellSize = CELL;
    grid.rows = 2;
    grid.spacing = {CELL_GAP, CELL_GAP};
    // Two columns centred in the view, with room below the second row inside the panel.
    grid.padding = {(PANEL_W - 80 - 2 * CELL.x - CELL_GAP) / 2, 12};
    auto& scroll = viewport.AddComponent<gui::ScrollView>();
    scroll.content = content.handle();
    scroll.vertical = false;
    dialog.promoContainer = content.handle();
    dialog.promoImageTemplate = PromoImageTemplate();

    auto& loading = panel.world().CreateObject("Loading", &panel);
    Place(loading, {0, VIEW_TOP, PANEL_W, VIEW_H});
    auto& cover = loading.AddComponent<gui::Image>();  // keeps taps off the images below
    cover.panelColor = WHITE;
    cover.cornerRadius = 24;
    auto& text =
        AddLabel(loading, "Text", {220, 150, 600, 70}, TrFill(Tr("Loading %s%%"), {TrNumber(0, 0)}), 44, INK);
    dialog.promoLoadingText = engine::Handle<gui::Text>(text);
    dialog.promoLoadingSlider = engine::Handle<gui::Slider>(AddLoadingBar(files, loading));
    loading.SetActive(false);
    dialog.promoLoading = loading.handle();
}

}  // namespace

engine::Template MakePromoDialogTemplate(FileUtils& files, engine::Handle<Master> hub) {
    return engine::MakeTemplate("PromoDialog", [&files, hub](engine::SceneObject& root) {
        root.transform.Stretch();
        // Made inactive before it is filled, so a new dialog stays off the screen until something
        // activates it.
        root.SetActive(false);
        FillPromoDialog(files, root, hub);
    });
}

}  // namespace scenes
