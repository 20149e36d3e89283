/*
 * Builds the main screen's dialogs in code and wires them to the hub. BuildDialogsView creates the
 * canvas, the overlay and the manager, then gives the manager one template per dialog. A template
 * made here runs a Fill function on a fresh root object: it adds the dialog's component first,
 * then the panel and widgets, and stores handles to them in the component's fields. Clicks go from
 * the buttons to the component's methods through weak bindings. Texts created empty are for the
 * dialog to fill in when it runs.
 */
#include "app/scenes/DialogsView.h"

#include "BuildConfig.h"
#include "app/scenes/DialogWidgets.h"
#include "app/scenes/GrownUpsView.h"
#include "app/scenes/PromoDialogView.h"
#include "app/scenes/RhymeScene.h"
#include "app/scenes/SceneHooks.h"
#include "app/scenes/SceneStyle.h"
#include "core/Master.h"
#include "files/FileUtils.h"
#include "platform/engine/BindWeak.h"
#include "platform/engine/Scene.h"
#include "platform/engine/World.h"
#include "platform/services/Tr.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/TextInput.h"
#include "platform/ui/Toggle.h"
#include "playlist/Playlist.h"
#include "ui/Dialogs.h"
#include "ui/FeedbackDialog.h"
#include "ui/GenericDialog.h"
#include "ui/ParentalDialog.h"
#include "ui/RateUsDialog.h"
#include "ui/SettingsDialog.h"

namespace scenes {

namespace {

using namespace ui::dialogs;

constexpr engine::Color KEY_DEFAULT{0.98f, 0.85f, 0.36f, 1};  // sunny yellow
constexpr engine::Color KEY_ACTIVE{0.55f, 0.80f, 1.00f, 1};   // sky blue once tapped
constexpr engine::Color KEY_RIGHT{0.30f, 0.74f, 0.42f, 1};    // green: let through
constexpr engine::Color KEY_WRONG{0.93f, 0.26f, 0.24f, 1};    // red: try again
constexpr engine::Color HINT_RED{0.85f, 0.20f, 0.22f, 1};
constexpr engine::Color TAB_ACTIVE_BG{0.36f, 0.22f, 0.62f, 1};
constexpr engine::Color TAB_INACTIVE_BG{0.88f, 0.85f, 0.95f, 1};

// Creates the dialog's top object stretched over the manager, hidden until its Show(), and
// lets `fill` build it with the art of `files`.
engine::Template DialogTemplate(std::string name, FileUtils& files,
                                std::function<void(FileUtils&, engine::SceneObject&)> fill) {
    // `fill` is moved into the closure, so the template can run long after this call has returned.
    // The root is made inactive before `fill` runs, so a half-built dialog is never showing.
    return engine::MakeTemplate(std::move(name), [&files, fill = std::move(fill)](engine::SceneObject& root) {
        root.transform.Stretch();
        root.SetActive(false);
        fill(files, root);
    });
}

// The gate's feedback: a happy pop when right, a head-shake when wrong.
gui::AnimatorControllerPtr GateFeedbackController() {
    using gui::AnimatedProperty;
    using Mode = gui::Condition::Mode;
    // The Idle clip has no curves and so puts nothing back. Both other clips therefore have to end
    // at rest themselves: the pop at scale 1, the shake at offset 0.
    auto controller = std::make_shared<gui::AnimatorController>();
    controller->defaultState = "Idle";
    controller->clips.push_back({"Idle", 0, false, {}});
    controller->clips.push_back(
        {"Correct", 0.3f, false, {{AnimatedProperty::Scale, {{0, 1}, {0.12f, 1.08f}, {0.3f, 1}}}}});
    // The panel swings to both sides, 40 out at first and then less and less (32, 24, 14, 8),
    // until it is back in its place at 0.45 seconds.
    controller->clips.push_back({"Incorrect",
                                 0.45f,
                                 false,
                                 {{AnimatedProperty::PositionX,
                                   {{0, 0},
                                    {0.05f, -40},
                                    {0.12f, 40},
                                    {0.19f, -32},
                                    {0.26f, 24},
                                    {0.33f, -14},
                                    {0.39f, 8},
                                    {0.45f, 0}}}}});
    // The condition names are the parameters set on the animator. Renaming one here without
    // renaming it where it is set leaves its clip unplayed.
    controller->transitions.push_back({"", "Correct", {{"correct", Mode::If}}});
    controller->transitions.push_back({"", "Incorrect", {{"incorrect", Mode::If}}});
    // The ways back to Idle have no condition, so nothing has to be set for the panel to come to
    // rest and be ready for the next answer.
    controller->transitions.push_back({"Correct", "Idle", {}, true});
    controller->transitions.push_back({"Incorrect", "Idle", {}, true});
    return controller;
}

// The settings thumbnail's pop as the next app comes in.
gui::AnimatorControllerPtr PromoOpenController() {
    using gui::AnimatedProperty;
    // The thumbnail starts at 0.6 of its size, overshoots to 1.08 and settles at 1, so it is left
    // at its normal size when the clip is over.
    auto controller = std::make_shared<gui::AnimatorController>();
    controller->defaultState = "Idle";
    controller->clips.push_back({"Idle", 0, false, {}});
    controller->clips.push_back(
        {"Open", 0.35f, false, {{AnimatedProperty::Scale, {{0, 0.6f}, {0.22f, 1.08f}, {0.35f, 1}}}}});
    controller->transitions.push_back({"", "Open", {{"open", gui::Condition::Mode::If}}});
    controller->transitions.push_back({"Open", "Idle", {}, true});
    return controller;
}

// Builds the gate: an empty line for the words that name the numbers, over a keypad of nine keys.
// The colours are handed to the component because it repaints the keys as they are tapped.
void FillParentalDialog(FileUtils& files, engine::SceneObject& root) {
    auto& gate = root.AddComponent<ParentalDialog>();
    gate.k_default_color = KEY_DEFAULT;
    gate.k_active_color = KEY_ACTIVE;
    gate.k_right_color = KEY_RIGHT;
    gate.k_wrong_color = KEY_WRONG;
    auto& panel = AddPanel(files, root, {900, 640});
    // The animator sits on the panel and not on the root, so the pop and the shake move the panel
    // with all its widgets.
    gate.p_anim = engine::Handle<gui::Animator>(panel.AddComponent<gui::Animator>());
    gate.p_anim->SetController(GateFeedbackController());
    // The cast is needed because OnClick deduces one type from both the target and the method.
    // Close belongs to DialogBase, so passing the derived dialog as it is would give two different
    // types and not compile.
    OnClick(AddCloseButton(files, panel), static_cast<DialogBase&>(gate), &DialogBase::Close);

    AddLabel(panel, "Title", {100, 34, 700, 50}, N_("Grown-ups: tap these numbers"), 36, INK);
    auto& words = AddLabel(panel, "Words", {40, 88, 820, 96}, "", 70, TAB_ACTIVE_BG);
    gate.p_text = engine::Handle<gui::Text>(words);

    constexpr float KEY_W = 170, KEY_H = 112, GAP = 16, TOP = 200;
    // Three keys and two gaps take 3 * 170 + 2 * 16 = 542 of the panel's 900, which leaves 179 on
    // each side. The columns start at 179, 365 and 551, the rows at 200, 328 and 456, and the last
    // row ends at 568, within the panel's 640.
    const float left = (900 - (3 * KEY_W + 2 * GAP)) / 2;
    for (int digit = 1; digit <= 9; ++digit) {
        // Counting from zero puts 1 to 3 in the first row: digit 6 gives row 5 / 3 = 1 and column
        // 5 % 3 = 2, the end of the middle row.
        const int row = (digit - 1) / 3, column = (digit - 1) % 3;
        auto& key =
            AddPicture(files, panel, "Key" + std::to_string(digit),
                       {left + column * (KEY_W + GAP), TOP + row * (KEY_H + GAP), KEY_W, KEY_H}, "ui/KeyBG");
        // The key art is stretched to the full 170 by 112, so that the picture covers the whole
        // area that takes the tap.
        key.preserveAspect = false;
        key.color = KEY_DEFAULT;
        // The digits keep their order in every language, as on a phone's keypad.
        key.gameObject().transform.keepsDirection = true;
        AddLabel(key.gameObject(), "Digit", {0, 0, KEY_W, KEY_H - 10}, std::to_string(digit), 64, INK);
        // Keys are appended in the order of their digits, 1 first, so a key's place in the list is
        // its digit less one. Building them in another order would break that.
        gate.keys.emplace_back(key);
        key.gameObject().AddComponent<gui::Button>().onClick +=
            engine::BindWeak(&gate, &ParentalDialog::KeyPress, digit);
    }
}

// Builds one dialog that serves many questions. Its head, content and button labels are empty
// here, and the handles stored in the component are how each showing puts in its own.
void FillGenericDialog(FileUtils& files, engine::SceneObject& root) {
    auto& dialog = root.AddComponent<GenericDialog>();
    dialog.destructive_color = BUTTON_RED;
    auto& panel = AddPanel(files, root, {820, 480});
    auto& close = AddCloseButton(files, panel);
    OnClick(close, static_cast<DialogBase&>(dialog), &DialogBase::Close);
    dialog.close = close.gameObject().handle();
    dialog.head = engine::Handle<gui::Text>(AddLabel(panel, "Head", {100, 40, 620, 80}, "", 60, INK));
    // The picture of what the dialog is about, when it has one (a promoted app's icon).
    auto& pictureObject = root.world().CreateObject("Picture", &panel);
    Place(pictureObject, {40, 24, 110, 110});
    auto& picture = pictureObject.AddComponent<gui::Image>();
    picture.preserveAspect = true;
    // Hidden from the start, so a dialog without a picture shows no empty image beside its head.
    pictureObject.SetActive(false);
    dialog.picture = engine::Handle<gui::Image>(picture);
    auto& content = AddLabel(panel, "Content", {60, 130, 700, 160}, "", 38, INK, false);
    content.wrap = true;
    dialog.content = engine::Handle<gui::Text>(content);

    // One variable receives the label of each button in turn, so its handle has to be stored
    // before the next AddPillButton call overwrites it.
    gui::Text* label = nullptr;
    // This button stands in the middle, from 250 to 570 of the panel's 820, for a dialog with a
    // single answer. The other two stand side by side, from 70 to 390 and from 430 to 750. The
    // middle one overlaps both, so it is not meant to show together with them.
    auto& b0 = AddPillButton(files, panel, "B0", {250, 320, 320, 104}, "", BUTTON_GREEN, &label);
    dialog.b0 = b0.gameObject().handle();
    dialog.bt0 = engine::Handle<gui::Text>(label);
    OnClick(b0, dialog, &GenericDialog::ba0);
    auto& b1 = AddPillButton(files, panel, "B1", {70, 320, 320, 104}, "", BUTTON_GREEN, &label);
    dialog.b1 = b1.gameObject().handle();
    dialog.bt1 = engine::Handle<gui::Text>(label);
    OnClick(b1, dialog, &GenericDialog::ba1);
    auto& b2 = AddPillButton(files, panel, "B2", {430, 320, 320, 104}, "", BUTTON_GREY, &label);
    dialog.b2 = b2.gameObject().handle();
    dialog.bt2 = engine::Handle<gui::Text>(label);
    OnClick(b2, dialog, &GenericDialog::ba2);
}

// One switch row of the Settings tab: its name on the left, the switch on the right.
gui::Toggle& AddSwitchRow(FileUtils& files, engine::SceneObject& tab, const std::string& name,
                          const std::string& title, float top, engine::Handle<gui::Image>& background,
                          engine::Handle<gui::Image>& knob) {
    // The label ends at 500 and the switch begins at 560, so a name has 420 to itself and then a
    // gap of 60. Callers give the row's top and have to step by more than its height of 90.
    AddLabel(tab, name + "Label", {80, top, 420, 90}, title, 44, INK).horizontalAlign =
        gui::HorizontalAlign::Left;
    // AddSwitch hands back plain pointers. They are turned into handles here and written straight
    // into the dialog's fields, which the caller passed by reference.
    gui::Image* bg = nullptr;
    gui::Image* check = nullptr;
    auto& toggle = AddSwitch(files, tab, name, {560, top, 170, 90}, &bg, &check);
    background = engine::Handle<gui::Image>(bg);
    knob = engine::Handle<gui::Image>(check);
    return toggle;
}

// The event passes a bool, while the handlers take the toggle itself, so the small lambda drops
// the bool. The toggle is bound with std::ref because the handler needs the real one, not a copy.
void BindSwitch(gui::Toggle& toggle, SettingsDialog& dialog, void (SettingsDialog::*handler)(gui::Toggle&)) {
    // The switch owns the event, so it is there whenever the callback runs.
    toggle.onValueChanged += [changed = engine::BindWeak(dialog.handle<SettingsDialog>(), handler,
                                                         std::ref(toggle))](bool) { changed(); };
}

// Builds the tab buttons along the top and three panels of equal size beneath them, of which one
// is active at a time. The manager, playlist and hub are not used here but passed on to the
// Grown-ups tab.
void FillSettingsDialog(FileUtils& files, engine::SceneObject& root, engine::Handle<Dialogs> manager,
                        engine::Handle<Playlist> playlist, engine::Handle<Master> hub) {
    auto& dialog = root.AddComponent<SettingsDialog>();
    dialog.label_active_color = WHITE;
    dialog.label_inactive_color = INK;
    dialog.label_active_bg_color = TAB_ACTIVE_BG;
    dialog.label_inactive_bg_color = TAB_INACTIVE_BG;
    dialog.check_color = SWITCH_ON;
    dialog.uncheck_color = SWITCH_OFF;

    constexpr float W = 940, H = 660;
    auto& panel = AddPanel(files, root, {W, H});
    OnClick(AddCloseButton(files, panel), static_cast<DialogBase&>(dialog), &DialogBase::Close);

    // Each row of the table ties a tab to its method and to the dialog fields that receive its
    // background and label, so one loop builds all the tabs. The tabs are 260 wide with gaps of
    // 20: they run from 60 to 880, which leaves 60 free at either end of the 940.
    const struct {
        const char* name;
        const char* title;
        float x;
        void (SettingsDialog::*select)();
        engine::Handle<gui::Image>* bg;
        engine::Handle<gui::Text>* label;
    } tabs[] = {{"SettingsTab", N_("Settings"), 60, &SettingsDialog::ShowSettings, &dialog.settings_bg,
                 &dialog.settings_label},
                {"OthersTab", N_("Others"), 340, &SettingsDialog::ShowOthers, &dialog.others_bg,
                 &dialog.others_label},
                {"GrownUpsTab", N_("Grown-ups"), 620, &SettingsDialog::ShowGrownUps, &dialog.grownups_bg,
                 &dialog.grownups_label}};
    for (const auto& tab : tabs) {
        auto& bg = AddPicture(files, panel, tab.name, {tab.x, 32, 260, 96}, "ui/TabBG");
        bg.preserveAspect = false;
        *tab.bg = engine::Handle<gui::Image>(bg);
        *tab.label = engine::Handle<gui::Text>(
            AddLabel(bg.gameObject(), "Label", {20, 0, 220, 92}, tab.title, 42, INK));
        // Painted as the Settings tab selected, which every show starts on.
        const bool selected = tab.select == &SettingsDialog::ShowSettings;
        bg.color = selected ? dialog.label_active_bg_color : dialog.label_inactive_bg_color;
        (*tab.label)->color = selected ? dialog.label_active_color : dialog.label_inactive_color;
        OnClick(bg.gameObject().AddComponent<gui::Button>(), dialog, tab.select);
    }

    // This panel stays active while the other two are switched off below, to match the tab that is
    // painted as selected. The panels start at 140, under the tabs, which end at 128.
    auto& settingsPanel = panel.world().CreateObject("SettingsPanel", &panel);
    Place(settingsPanel, {0, 140, W, H - 140});
    dialog.settings_panel = settingsPanel.handle();
    // Titles and field names do not run alike: the Music row fills the t_bgmusic fields and calls
    // ToggleBackgroundMusic, while the Sounds row fills the t_music fields and calls ToggleMusic.
    // Mixing them up would make each switch work the other's setting.
    auto& music = AddSwitchRow(files, settingsPanel, "BGMusic", N_("Music"), 20, dialog.t_bgmusic_bg,
                               dialog.t_bgmusic_c);
    auto& sounds =
        AddSwitchRow(files, settingsPanel, "Sounds", N_("Sounds"), 125, dialog.t_music_bg, dialog.t_music_c);
    auto& autoplay = AddSwitchRow(files, settingsPanel, "Autoplay", N_("Autoplay"), 230, dialog.t_autoplay_bg,
                                  dialog.t_autoplay_c);
    dialog.t_bgmusic = engine::Handle<gui::Toggle>(music);
    dialog.t_music = engine::Handle<gui::Toggle>(sounds);
    dialog.t_autoplay = engine::Handle<gui::Toggle>(autoplay);
    BindSwitch(music, dialog, &SettingsDialog::ToggleBackgroundMusic);
    BindSwitch(sounds, dialog, &SettingsDialog::ToggleMusic);
    BindSwitch(autoplay, dialog, &SettingsDialog::ToggleAutoplay);
    OnClick(AddPillButton(files, settingsPanel, "DeleteAllVideos", {250, 360, 440, 104},
                          N_("Delete all videos"), BUTTON_RED),
            dialog, &SettingsDialog::ClickDeleteAllVideos);

    auto& othersPanel = panel.world().CreateObject("OthersPanel", &panel);
    Place(othersPanel, {0, 140, W, H - 140});
    othersPanel.SetActive(false);
    dialog.others_panel = othersPanel.handle();
    OnClick(AddPillButton(files, othersPanel, "Rate", {70, 20, 400, 96}, N_("Rate us"), BUTTON_ORANGE),
            dialog, &SettingsDialog::ClickRateUs);
    OnClick(AddPillButton(files, othersPanel, "Feedback", {70, 130, 400, 96}, N_("Feedback"), BUTTON_BLUE),
            dialog, &SettingsDialog::AskForFeedback);
    // The links carry on the column of buttons above: 20, 130, 240 and 350 are steps of 110 for
    // buttons 96 high, which leaves 14 between them.
    const struct {
        const char* name;
        const char* title;
        const char* url;
        float top;
    } links[] = {{"Privacy", N_("Privacy policy"), build_config::PRIVACY_URL, 240},
                 {"Terms", N_("Terms of use"), build_config::TERMS_URL, 350}};
    for (const auto& link : links) {
        gui::Button& button =
            AddPillButton(files, othersPanel, link.name, {70, link.top, 400, 96}, link.title, BUTTON_GREY);
        // The address is bound as a std::string, so the callback owns its text and does not lean
        // on this local table.
        button.onClick += engine::BindWeak(&dialog, &SettingsDialog::ClickUrl, std::string(link.url));
    }
    AddLabel(othersPanel, "MoreApps", {540, 10, 320, 50}, N_("More apps"), 36, INK);
    auto& promo = AddPicture(files, othersPanel, "Promo", {580, 70, 240, 240}, "promo/Puzzle Pals_thumbnail");
    // The animator is on the picture itself, so only the thumbnail pops and the heading above it
    // stays still.
    promo.gameObject().AddComponent<gui::Animator>().SetController(PromoOpenController());
    OnClick(promo.gameObject().AddComponent<gui::Button>(), dialog, &SettingsDialog::ClickPromo);
    dialog.promo = engine::Handle<gui::Image>(promo);
    dialog.version_label =
        engine::Handle<gui::Text>(AddLabel(othersPanel, "Version", {540, 400, 320, 60}, "", 32, INK, false));

    auto& grownUpsPanel = panel.world().CreateObject("GrownUpsPanel", &panel);
    Place(grownUpsPanel, {0, 140, W, H - 140});
    grownUpsPanel.SetActive(false);
    dialog.grownups_panel = grownUpsPanel.handle();
    // The tab's panel has to be in place before this call, which fills it and binds its controls
    // to the playlist, the manager and the hub.
    FillGrownUpsTab(files, grownUpsPanel, playlist, manager, hub);
}

void FillRateUsDialog(FileUtils& files, engine::SceneObject& root) {
    auto& dialog = root.AddComponent<RateUsDialog>();
    auto& panel = AddPanel(files, root, {820, 520});
    OnClick(AddCloseButton(files, panel), static_cast<DialogBase&>(dialog), &DialogBase::Close);
    AddLabel(panel, "Title", {100, 40, 620, 80}, N_("Do you like our rhymes?"), 54, INK);
    // Centred by hand: (820 - 160) / 2 = 330. The two buttons below use the same places as the
    // pair in the generic dialog, for a panel of the same width.
    AddPicture(files, panel, "Star", {330, 130, 160, 160}, "ui/RateStar");
    OnClick(AddPillButton(files, panel, "Rate", {70, 340, 320, 104}, N_("Rate us"), BUTTON_ORANGE), dialog,
            &RateUsDialog::RateUs);
    OnClick(AddPillButton(files, panel, "Feedback", {430, 340, 320, 104}, N_("Feedback"), BUTTON_BLUE),
            dialog, &RateUsDialog::Feedback);
}

void FillFeedbackDialog(FileUtils& files, engine::SceneObject& root) {
    auto& dialog = root.AddComponent<FeedbackDialog>();
    auto& panel = AddPanel(files, root, {860, 520});
    OnClick(AddCloseButton(files, panel), static_cast<DialogBase&>(dialog), &DialogBase::Close);
    AddLabel(panel, "Title", {100, 40, 660, 80}, N_("Tell us what you think"), 54, INK);

    // The message field is one object that holds both its painted box and the input. The typed
    // text and the placeholder are its children, with the same left edge and width: 24 from each
    // side, 672 of the 720.
    auto& field = panel.world().CreateObject("Message", &panel);
    Place(field, {70, 146, 720, 190});
    auto& box = field.AddComponent<gui::Image>();
    box.panelColor = engine::Color{0.95f, 0.94f, 0.99f, 1};
    box.cornerRadius = 24;
    auto& input = field.AddComponent<gui::TextInput>();
    auto& text = AddLabel(field, "Text", {24, 10, 672, 170}, "", 36, INK, false);
    text.horizontalAlign = gui::HorizontalAlign::Left;
    text.verticalAlign = gui::VerticalAlign::Top;
    text.wrap = true;
    auto& placeholder = AddLabel(field, "Placeholder", {24, 10, 672, 130}, N_("Type your message here"), 36,
                                 engine::Color{0.55f, 0.52f, 0.66f, 1}, false);
    placeholder.horizontalAlign = gui::HorizontalAlign::Left;
    input.textComponent = engine::Handle<gui::Text>(text);
    // The placeholder is handed over as a whole object, while the text is handed over as its
    // component, because the input writes into the one and only has to show or hide the other.
    input.placeholder = placeholder.gameObject().handle();
    input.characterLimit = 1000;
    input.lineCount = 3;
    dialog.content = engine::Handle<gui::TextInput>(input);

    // The hint keeps its own strip, from 334 down to the top of the Send button at 386, so that
    // nothing has to move when it appears. It starts hidden.
    auto& hint = AddLabel(panel, "Hint", {70, 334, 720, 52}, N_("Please type a message first"), 32, HINT_RED);
    hint.gameObject().SetActive(false);
    dialog.hint = hint.gameObject().handle();

    OnClick(AddPillButton(files, panel, "Submit", {270, 386, 320, 104}, N_("Send"), BUTTON_GREEN), dialog,
            &FeedbackDialog::Submit);
}

}  // namespace

engine::Template MakeParentalDialogTemplate(FileUtils& files) {
    return DialogTemplate("ParentalDialog", files, FillParentalDialog);
}
engine::Template MakeGenericDialogTemplate(FileUtils& files) {
    return DialogTemplate("GenericDialog", files, FillGenericDialog);
}
engine::Template MakeSettingsDialogTemplate(FileUtils& files, engine::Handle<Dialogs> manager,
                                            engine::Handle<Playlist> playlist, engine::Handle<Master> hub) {
    // The handles are captured by value, since the template runs after this function has returned.
    // DialogTemplate expects a function of the files and the root only, so the lambda supplies the
    // rest.
    return DialogTemplate("SettingsDialog", files,
                          [manager, playlist, hub](FileUtils& art, engine::SceneObject& root) {
                              FillSettingsDialog(art, root, manager, playlist, hub);
                          });
}
engine::Template MakeRateUsDialogTemplate(FileUtils& files) {
    return DialogTemplate("RateUsDialog", files, FillRateUsDialog);
}
engine::Template MakeFeedbackDialogTemplate(FileUtils& files) {
    return DialogTemplate("FeedbackDialog", files, FillFeedbackDialog);
}

// Order matters here: the manager component has to exist before the settings template is made,
// because that template carries a handle to it, and the templates are set before the hub learns of
// the manager.
Dialogs& BuildDialogsView(MainScreen& screen) {
    auto& root = screen.scene->CreateObject("Dialogs");
    root.transform.Stretch();
    root.AddComponent<gui::Canvas>().sortingOrder = DIALOGS_SORTING_ORDER;

    // Dims the main screen and takes the taps meant for what lies behind the dialog.
    auto& overlayObject = screen.scene->CreateObject("Overlay", &root);
    overlayObject.transform.Stretch();
    auto& overlay = overlayObject.AddComponent<gui::Image>();
    overlay.panelColor = DIALOG_OVERLAY;
    // Only the image is switched off, not its object. While it is off the main screen is neither
    // dimmed nor shielded from taps.
    overlay.SetEnabled(false);

    // The hub outlives the scene, so its files outlive every dialog the templates make.
    FileUtils& files = screen.hub->files();
    auto& dialogs = root.AddComponent<Dialogs>();
    dialogs.overlay = engine::Handle<gui::Image>(overlay);
    dialogs.feedbackTemplate = MakeFeedbackDialogTemplate(files);
    dialogs.settingsTemplate = MakeSettingsDialogTemplate(
        files, engine::Handle<Dialogs>(dialogs), engine::Handle<Playlist>(screen.playlist), screen.hub);
    dialogs.parentalTemplate = MakeParentalDialogTemplate(files);
    dialogs.rateUsTemplate = MakeRateUsDialogTemplate(files);
    dialogs.promoTemplate = MakePromoDialogTemplate(files, screen.hub);
    dialogs.genericTemplate = MakeGenericDialogTemplate(files);
    screen.dialogs = &dialogs;
    // Everything that links the manager with the hub is done in this block, and is skipped when
    // the handle has no hub.
    if (Master* hub = screen.hub.Get()) {
        dialogs.services = engine::Handle<IHubServices>(screen.hub);
        hub->RegisterDialogs(&dialogs);
        // The push hooks get a handle and not a reference, because they are stored with the hub's
        // messaging, which can outlive this scene's manager.
        const engine::Handle<Dialogs> manager(dialogs);
        CloudMessaging& messaging = *hub->messaging();
        // The hooks are assigned, not added, so building the view again puts the new manager's
        // hooks in place of the former one's.
        messaging.ask = PushQuestions(manager);
        messaging.offer = PushOffers(manager, engine::BindWeak(screen.hub, &Master::promoApps));
        messaging.afterDialogs = PushAfterDialogs(manager);
    }
    return dialogs;
}

}  // namespace scenes
