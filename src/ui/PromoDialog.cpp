/*
 * Builds the more-apps images on demand from the hub's catalogue. A show finds and subscribes to
 * the catalogue if none is held, and starts an image load if the rebuild flag is set. Progress
 * reports feed the loading panel; success rebuilds the images and hides the panel, while failure
 * closes the dialog. Deliveries only set the flag, so images already on display stay until a later
 * show.
 */
#include "ui/PromoDialog.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "platform/engine/BindWeak.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/World.h"
#include "platform/services/Log.h"
#include "platform/services/System.h"
#include "platform/services/Tr.h"
#include "platform/ui/Button.h"
#include "platform/ui/GridLayout.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "promo/PromoApps.h"

namespace ui::dialogs {

promo::PromoApps* PromoDialog::promo() const { return _promo.Get(); }

void PromoDialog::InitPromo() {
    promo::PromoApps* catalogue = findCatalogue ? findCatalogue() : nullptr;
    // Leaves the handle empty, so the next show looks for the catalogue again.
    if (!catalogue) return;
    _promo = engine::Handle<promo::PromoApps>(catalogue);
    _promoSubscription = catalogue->promoLoaded.Add(engine::BindWeak(this, &PromoDialog::PromoLoaded));
}

void PromoDialog::PromoLoaded(const promo::PromoAppList& apps) {
    (void)apps;
    _promoResetRequired = true;
}

void PromoDialog::Show() {
    if (!promo()) InitPromo();
    if (_promoResetRequired) {
        if (engine::SceneObject* loading = promoLoading.Get()) loading->SetActive(true);
        if (promo::PromoApps* catalogue = promo()) {
            // The load may outlast this dialog, so its callbacks are bound weakly. The failure is
            // logged even when the dialog is gone.
            catalogue->LoadImages(
                engine::BindWeak(this, &PromoDialog::PromoImageLoadingProgress),
                engine::BindWeak(this, &PromoDialog::OnImagesLoaded),
                [failed = engine::BindWeak(this, &PromoDialog::OnImagesFailed)](const std::string&) {
                    services::Log::Info("[promo] Failed load promo images.");
                    failed();
                });
        }
    }
    DialogBase::Show();
}

void PromoDialog::OnImagesLoaded() {
    // Takes the catalogue's list as it stands when the load ends; the panel is hidden even if the
    // catalogue is gone.
    if (promo::PromoApps* catalogue = promo()) ResetPromo(catalogue->apps());
    if (engine::SceneObject* loading = promoLoading.Get()) loading->SetActive(false);
}

// Closing a dialog that the user closed already would report a second close to the
// manager and switch off the overlay of whatever dialog is open now.
void PromoDialog::OnImagesFailed() {
    if (gameObject().activeSelf()) Close();
}

void PromoDialog::ResetPromo(const promo::PromoAppList& apps) {
    for (const auto& image : _promoImages)
        if (gui::Image* built = image.Get()) world().Destroy(built->gameObject());
    // One empty handle per app keeps index i in step with apps[i], also when there is no container
    // or template to build from.
    _promoImages.assign(apps.size(), {});

    engine::SceneObject* container = promoContainer.Get();
    if (container && promoImageTemplate) {
        for (size_t i = 0; i < apps.size(); ++i) {
            engine::SceneObject& clone = world().Instantiate(promoImageTemplate, *container);
            auto* image = clone.GetComponent<gui::Image>();
            if (image) image->sprite = apps[i]->image();
            _promoImages[i] = engine::Handle<gui::Image>(image);
            if (auto* button = clone.GetComponent<gui::Button>()) {
                button->onClick += engine::BindWeak(this, &PromoDialog::ClickApp, apps[i]->googleUrl);
            }
        }
        // A rebuild of as many apps as before leaves the child count unchanged, which the
        // grid would not notice.
        if (auto* grid = container->GetComponent<gui::GridLayout>()) grid->Arrange();
    }
    // Nothing else clears the flag, so after a failed load the next show tries again.
    _promoResetRequired = false;
}

void PromoDialog::PromoImageLoadingProgress(float progress) {
    // The finite test comes first because clamping leaves a NaN as it is, and rounding that has no
    // defined result. A progress of 0.426 sets the slider to 0.426 and the text to 43 percent; 1.2
    // counts as 1.
    const float value = std::clamp(std::isfinite(progress) ? progress : 0.0f, 0.0f, 1.0f);
    if (gui::Slider* slider = promoLoadingSlider.Get()) slider->SetValue(value);
    if (gui::Text* text = promoLoadingText.Get())
        text->SetText(TrFill(Tr("Loading %s%%"), {TrNumber(std::lround(value * 100), 0)}));
}

void PromoDialog::ClickApp(const std::string& url) {
    if (services::ISystem* system = System()) system->OpenURL(url);
}

void PromoDialog::OnDestroy() {
    // With the catalogue already gone there is nothing left to unsubscribe from.
    if (promo::PromoApps* catalogue = promo()) catalogue->promoLoaded.Remove(_promoSubscription);
}

void PromoDialog::Describe(nlohmann::json& out) const {
    out["promoResetRequired"] = _promoResetRequired;
    out["promoImages"] = _promoImages.size();
}

}  // namespace ui::dialogs
