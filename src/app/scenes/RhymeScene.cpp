/*
 * Builds the main scene from code: BuildMainScreen creates the canvas and its layers, then the
 * playlist that works on them, and collects pointers to the parts in a MainScreen. BuildRhymeScene
 * passes that struct through the other builders, which read it and add to it. Layers are created
 * from back to front, so the backdrop comes first and the toast and particles lie over the grid.
 * The scene creates the objects and the struct merely points at them, so it is no use once the
 * scene is gone.
 */
#include "app/scenes/RhymeScene.h"

#include "app/scenes/Backdrop.h"
#include "app/scenes/DialogsView.h"
#include "app/scenes/LayoutDirection.h"
#include "app/scenes/MainButtons.h"
#include "app/scenes/MediaButtonTemplate.h"
#include "app/scenes/PlayerView.h"
#include "app/scenes/SceneHooks.h"
#include "app/scenes/SceneStyle.h"
#include "app/scenes/ScreenTimeView.h"
#include "core/Master.h"
#include "files/FileUtils.h"
#include "platform/engine/Scene.h"
#include "platform/engine/World.h"
#include "platform/services/Tr.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/GridLayout.h"
#include "platform/ui/Image.h"
#include "platform/ui/ParticleEffect.h"
#include "platform/ui/Text.h"
#include "player/Toast.h"
#include "playlist/MyScrollRect.h"
#include "playlist/Playlist.h"

namespace scenes {

namespace {

constexpr float GRID_TOP = 124;
constexpr float TITLE_WIDTH = 560;

// The shadow is first in the list so that the white copy is drawn over it. It is offset by 43 - 40
// = 3 sideways and 27 - 22 = 5 down.
void AddTitle(engine::Scene& scene, engine::SceneObject& canvas) {
    // White lettering over a soft purple shadow.
    const struct {
        const char* name;
        engine::Vec2 at;
        engine::Color color;
    } layers[] = {{"TitleShadow", {43, 27}, {0.30f, 0.20f, 0.55f, 0.55f}}, {"Title", {40, 22}, WHITE}};
    // A right-to-left layout reads it from the top right; its shadow is then offset
    // down-left, the light mirrored with everything else.
    for (const auto& layer : layers) {
        auto& object = scene.CreateObject(layer.name, &canvas);
        Place(object, {layer.at.x, layer.at.y, TITLE_WIDTH, 84});
        auto& text = object.AddComponent<gui::Text>();
        text.font = BOLD_FONT;
        text.fontSize = 64;
        text.bold = true;
        text.horizontalAlign = gui::HorizontalAlign::Left;
        text.color = layer.color;
        text.raycastTarget = false;
        text.SetSourceText(N_("Nursery Rhymes"));
    }
}

MyScrollRect& AddGrid(engine::Scene& scene, engine::SceneObject& canvas) {
    auto& view = scene.CreateObject("Grid", &canvas);
    // The title's shadow reaches down to 27 + 84 = 111, so a top margin of 124 keeps the cards
    // clear of it.
    Stretch(view, 0, GRID_TOP, 0, 0);
    view.AddComponent<gui::Image>();  // no picture: catches drags between the cards
    view.AddComponent<gui::RectMask>();
    auto& content = scene.CreateObject("Content", &view);
    auto& t = content.transform;
    // The anchors lie on the view's left edge and span its height. With a zero size the content is
    // therefore as tall as the view and starts out with no width.
    t.anchorMin = {0, 0};
    t.anchorMax = {0, 1};
    t.pivot = {0, 0.5f};
    t.anchoredPosition = {0, 0};
    t.sizeDelta = {0, 0};
    auto& layout = content.AddComponent<gui::GridLayout>();
    // Two rows at 16:9, three at 4:3; in a portrait window the cards grow to two columns
    // across it.
    layout.fitToView = true;
    layout.fillColumns = 2;
    layout.cellSize = {MEDIA_BUTTON_WIDTH, MEDIA_BUTTON_HEIGHT};
    layout.spacing = {24, 16};
    layout.padding = {24, 8};
    auto& scroll = view.AddComponent<MyScrollRect>();
    scroll.content = content.handle();
    scroll.horizontal = true;
    scroll.vertical = false;
    return scroll;
}

Toast& AddToast(FileUtils& files, engine::Scene& scene, engine::SceneObject& canvas) {
    auto& object = scene.CreateObject("Toast", &canvas);
    auto& t = object.transform;
    // Hangs from the middle of the bottom edge, 36 above it; y grows downwards, hence the minus
    // sign. The corner radius of 46 is half the height of 92, which rounds the ends fully.
    t.anchorMin = t.anchorMax = {0.5f, 1};
    t.pivot = {0.5f, 1};
    t.anchoredPosition = {0, -36};
    t.sizeDelta = {640, 92};
    auto& panel = object.AddComponent<gui::Image>();
    panel.panelColor = TOAST_PANEL;
    panel.cornerRadius = 46;
    panel.raycastTarget = false;
    auto& iconObject = scene.CreateObject("Icon", &object);
    Place(iconObject, {14, 8, 76, 76});
    auto& icon = iconObject.AddComponent<gui::Image>();
    icon.preserveAspect = true;
    icon.raycastTarget = false;
    auto& label = scene.CreateObject("Message", &object);
    // The icon ends at 14 + 76 = 90, so the text begins 10 to the right of it.
    Stretch(label, 100, 0, 24, 0);
    auto& text = label.AddComponent<gui::Text>();
    text.font = BOLD_FONT;
    text.fontSize = 36;
    text.bold = true;
    text.color = WHITE;
    text.raycastTarget = false;
    // The controller is made with the toast's own parameter name, so both must keep using the same
    // constant.
    object.AddComponent<gui::Animator>().SetController(gui::MakeShowHideController(Toast::SHOW_PARAMETER));
    auto& toast = object.AddComponent<Toast>();
    toast.icon = icon.handle<gui::Image>();
    const auto download = files.GetAsset<gui::SpritePtr>("icons/Download");
    // The keys are the same constants the download flow's messages are shown with; a message
    // worded differently would not find its icon here.
    toast.icons = {{VideoDownloadFlow::DOWNLOADING_TOAST, download},
                   {VideoDownloadFlow::IN_PROGRESS_TOAST, download},
                   {VideoDownloadFlow::NO_INTERNET_TOAST, files.GetAsset<gui::SpritePtr>("ui/NoInternet")},
                   {VideoDownloadFlow::DOWNLOAD_FAILED_TOAST, files.GetAsset<gui::SpritePtr>("ui/TryAgain")}};
    return toast;
}

}  // namespace

// Leaves `player` and `dialogs` null in the result, for the builders that run later.
MainScreen BuildMainScreen(engine::Scene& scene, Master& hub) {
    MainScreen screen;
    screen.scene = &scene;
    screen.hub = engine::Handle<Master>(hub);
    auto& canvas = scene.CreateObject("Canvas");
    canvas.transform.Stretch();
    canvas.AddComponent<gui::Canvas>();
    screen.canvas = &canvas;

    // The screen-time builder finds this object under the canvas by the name "Background" and
    // shares its picture with the break screen, so a rename has to be made there too.
    auto& backdrop = scene.CreateObject("Background", &canvas);
    backdrop.transform.Stretch();
    auto& sky = backdrop.AddComponent<gui::Image>();
    sky.raycastTarget = false;
    backdrop.AddComponent<BackdropPainter>();
    AddTitle(scene, canvas);

    screen.grid = &AddGrid(scene, canvas);
    screen.toast = &AddToast(hub.files(), scene, canvas);
    auto& particles = scene.CreateObject("MediaPoppingParticle", &canvas);
    particles.transform.Stretch();
    screen.mediaPoppingParticle = &particles.AddComponent<gui::ParticleEffect>();

    scene.CreateObject("EventSystem").AddComponent<gui::EventSystem>();

    // Comes after the grid, the toast and the particles because it is given handles to them.
    auto& playlist = scene.CreateObject("Playlist").AddComponent<Playlist>();
    playlist.mediaButtonTemplate = MakeMediaButtonTemplate();
    playlist.bigThumbnailParent = screen.grid->handle<MyScrollRect>();
    playlist.mediaPoppingParticle = screen.mediaPoppingParticle->handle<gui::ParticleEffect>();
    playlist.hub = engine::Handle<IHubServices>(screen.hub);
    playlist.downloadHooks = SceneHooks(playlist, *screen.toast, hub);
    screen.playlist = &playlist;

    auto& direction = scene.CreateObject("LayoutDirection").AddComponent<LayoutDirection>();
    // The language is handed over before the first Follow, so that call already has it.
    direction.language = hub.language();
    direction.Follow();
    return screen;
}

void BuildRhymeScene(engine::Scene& scene, Master& hub) {
    // The order below matters: the screen-time view reads `screen.player` and takes the dialog
    // manager, so the player and the dialogs must be built before it.
    MainScreen screen = BuildMainScreen(scene, hub);
    // ---- Pieces of the main screen built by their own parts: one line each. ----
    BuildPlayerView(screen);
    ui::dialogs::Dialogs& dialogs = BuildDialogsView(screen);
    BuildMainButtons(screen);
    BuildScreenTimeView(screen, dialogs);
    // ---- End of the list. ----
}

}  // namespace scenes
