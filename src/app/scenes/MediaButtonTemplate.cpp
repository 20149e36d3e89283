#include "app/scenes/MediaButtonTemplate.h"

#include "app/scenes/SceneStyle.h"
#include "files/FileUtils.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/World.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Button.h"
#include "platform/ui/FitScale.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "playlist/MediaObject.h"

namespace scenes {

namespace {

constexpr float INSET = 12;
constexpr float THUMB_HEIGHT = 150;
constexpr float BAND_GAP = 4;
constexpr float ICON = 64;
constexpr float RING = 120;
constexpr float SIGN = 128;

gui::Image& AddImage(engine::SceneObject& parent, const char* name, engine::Rect rect) {
    auto& object = parent.world().CreateObject(name, &parent);
    Place(object, rect);
    auto& image = object.AddComponent<gui::Image>();
    image.raycastTarget = false;  // the card behind catches the press
    return image;
}

gui::Text& AddText(engine::SceneObject& parent, const char* name, engine::Rect rect, int size,
                   engine::Color color) {
    auto& object = parent.world().CreateObject(name, &parent);
    Place(object, rect);
    auto& text = object.AddComponent<gui::Text>();
    text.font = BOLD_FONT;
    text.fontSize = size;
    text.bold = true;
    text.color = color;
    text.raycastTarget = false;
    return text;
}

// The card's pictures and texts, built while it is near the grid's view; the art comes
// from the files of the hub the playlist handed the card.
void BuildFace(MediaObject& media) {
    engine::SceneObject& root = media.gameObject();
    IHubServices* hub = media.hub.Get();
    FileUtils* files = hub ? &hub->files() : nullptr;
    const float w = MEDIA_BUTTON_WIDTH, h = MEDIA_BUTTON_HEIGHT;
    // The parts are placed for this size and grow with the cell the grid gives the card.
    auto& body = root.world().CreateObject("Body", &root);
    body.transform.sizeDelta = {w, h};
    body.AddComponent<gui::FitScale>();
    auto& background = AddImage(body, "ThumbnailBG", {0, 0, w, h});
    auto& thumbnail = AddImage(body, "Thumbnail", {INSET, INSET, w - 2 * INSET, THUMB_HEIGHT});
    thumbnail.preserveAspect = true;

    // Tall enough for a name on two lines at the smallest text size.
    const float bandHeight = h - THUMB_HEIGHT - 2 * INSET - BAND_GAP;
    auto& band =
        AddImage(body, "NameBand", {INSET, INSET + THUMB_HEIGHT + BAND_GAP, w - 2 * INSET, bandHeight});
    band.panelColor = engine::Color{1, 1, 1, 0.92f};
    band.cornerRadius = 14;
    auto& name = AddText(band.gameObject(), "Name", {4, 0, w - 2 * INSET - 8, bandHeight}, 32, INK);

    // Over the thumbnail's top-right corner, clear of the name drawn into the picture.
    engine::Rect icon{w - ICON - 4, 4, ICON, ICON};
    auto& download = AddImage(body, "DownloadIcon", icon);
    auto& play = AddImage(body, "PlayIcon", icon);

    auto& progress = root.world().CreateObject("DownloadProgress", &body);
    Place(progress, {(w - RING) / 2, INSET + (THUMB_HEIGHT - RING) / 2, RING, RING});
    auto& shade = progress.AddComponent<gui::Image>();
    shade.panelColor = engine::Color{0.15f, 0.10f, 0.30f, 0.55f};
    shade.cornerRadius = RING / 2;
    shade.raycastTarget = false;
    auto& ring = AddImage(progress, "Ring", {0, 0, RING, RING});
    ring.sprite = files ? files->GetAsset<gui::SpritePtr>("ui/ProgressRing") : nullptr;
    ring.color = {1.0f, 0.85f, 0.25f, 1};
    ring.radialFill = true;
    ring.fillAmount = 0;
    auto& percentage = AddText(progress, "Percentage", {0, 0, RING, RING}, 30, WHITE);
    progress.SetActive(false);

    // Over the thumbnail after a failed download, until the next tap.
    auto& failed = root.world().CreateObject("DownloadFailed", &body);
    Place(failed, {INSET, INSET, w - 2 * INSET, THUMB_HEIGHT});
    auto& veil = failed.AddComponent<gui::Image>();
    veil.panelColor = engine::Color{1, 1, 1, 0.55f};
    veil.cornerRadius = 18;
    veil.raycastTarget = false;
    auto& sign =
        AddImage(failed, "TryAgain", {(w - 2 * INSET - SIGN) / 2, (THUMB_HEIGHT - SIGN) / 2, SIGN, SIGN});
    sign.sprite = files ? files->GetAsset<gui::SpritePtr>("ui/TryAgain") : nullptr;
    sign.preserveAspect = true;
    failed.SetActive(false);

    media.thumbnailImage = thumbnail.handle<gui::Image>();
    media.thumbnailBGImage = background.handle<gui::Image>();
    media.download_image = download.handle<gui::Image>();
    media.playImage = play.handle<gui::Image>();
    media.mediaNameText = name.handle<gui::Text>();
    media.downloadProgressRingImage = ring.handle<gui::Image>();
    media.downloadProgressPercentageText = percentage.handle<gui::Text>();
    media.downloadProgressObject = progress.handle();
    media.downloadFailedObject = failed.handle();
}

void BuildMediaButton(engine::SceneObject& root) {
    root.transform.sizeDelta = {MEDIA_BUTTON_WIDTH, MEDIA_BUTTON_HEIGHT};
    root.AddComponent<gui::Image>();  // invisible, catches the press over the whole card
    root.AddComponent<gui::Button>();
    static const gui::AnimatorControllerPtr popIn =
        gui::MakePopInController("ShowAnim");  // shared, immutable
    root.AddComponent<gui::Animator>().SetController(popIn);
    root.AddComponent<MediaObject>().buildFace = &BuildFace;
}

}  // namespace

engine::Template MakeMediaButtonTemplate() { return engine::MakeTemplate("MediaButton", BuildMediaButton); }

}  // namespace scenes
