#include "app/scenes/MediaButtonTemplate.h"

#include "app/scenes/SceneStyle.h"
#include "files/FileUtils.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/World.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "playlist/MediaObject.h"

namespace scenes {

namespace {

constexpr float INSET = 14;
constexpr float THUMB_HEIGHT = 188;
constexpr float ICON = 64;
constexpr float RING = 120;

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

void BuildMediaButton(engine::SceneObject& root) {
    root.transform.sizeDelta = {MEDIA_BUTTON_WIDTH, MEDIA_BUTTON_HEIGHT};
    root.AddComponent<gui::Image>();  // invisible, catches the press over the whole card
    root.AddComponent<gui::Button>();
    static const gui::AnimatorControllerPtr popIn =
        gui::MakePopInController("ShowAnim");  // shared, immutable
    root.AddComponent<gui::Animator>().SetController(popIn);
    auto& media = root.AddComponent<MediaObject>();

    const float w = MEDIA_BUTTON_WIDTH, h = MEDIA_BUTTON_HEIGHT;
    auto& background = AddImage(root, "ThumbnailBG", {0, 0, w, h});
    auto& thumbnail = AddImage(root, "Thumbnail", {INSET, INSET, w - 2 * INSET, THUMB_HEIGHT});
    thumbnail.preserveAspect = true;

    auto& band = AddImage(root, "NameBand",
                          {INSET, INSET + THUMB_HEIGHT + 6, w - 2 * INSET, h - THUMB_HEIGHT - 2 * INSET - 6});
    band.panelColor = engine::Color{1, 1, 1, 0.92f};
    band.cornerRadius = 14;
    auto& name = AddText(band.gameObject(), "Name",
                         {8, 0, w - 2 * INSET - 16, h - THUMB_HEIGHT - 2 * INSET - 6}, 22, INK);

    // Over the thumbnail's top-right corner, clear of the name drawn into the picture.
    engine::Rect icon{w - ICON - 4, 4, ICON, ICON};
    auto& download = AddImage(root, "DownloadIcon", icon);
    auto& play = AddImage(root, "PlayIcon", icon);

    auto& progress = root.world().CreateObject("DownloadProgress", &root);
    Place(progress, {(w - RING) / 2, INSET + (THUMB_HEIGHT - RING) / 2, RING, RING});
    auto& shade = progress.AddComponent<gui::Image>();
    shade.panelColor = engine::Color{0.15f, 0.10f, 0.30f, 0.55f};
    shade.cornerRadius = RING / 2;
    shade.raycastTarget = false;
    auto& ring = AddImage(progress, "Ring", {0, 0, RING, RING});
    ring.sprite = FileUtils::GetAsset<gui::SpritePtr>("ui/ProgressRing");
    ring.color = {1.0f, 0.85f, 0.25f, 1};
    ring.radialFill = true;
    ring.fillAmount = 0;
    auto& percentage = AddText(progress, "Percentage", {0, 0, RING, RING}, 30, WHITE);
    progress.SetActive(false);

    media.thumbnailImage = thumbnail.handle<gui::Image>();
    media.thumbnailBGImage = background.handle<gui::Image>();
    media.download_image = download.handle<gui::Image>();
    media.playImage = play.handle<gui::Image>();
    media.mediaNameText = name.handle<gui::Text>();
    media.downloadProgressRingImage = ring.handle<gui::Image>();
    media.downloadProgressPercentageText = percentage.handle<gui::Text>();
    media.downloadProgressObject = progress.handle();
}

}  // namespace

engine::Template MakeMediaButtonTemplate() { return engine::MakeTemplate("MediaButton", BuildMediaButton); }

}  // namespace scenes
