// The more-apps dialog: one large image per promoted app of the hub's promo catalogue;
// a tap on an image opens that app's store page. The images are built on the first show
// and again on the first show after each delivery of the catalogue; while the large
// images load, the loading panel shows the progress of the image being waited for.
// The loading runs on the hub, so it finishes even if the dialog is closed meanwhile.
// Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Event.h"
#include "platform/engine/Handle.h"
#include "platform/engine/Template.h"
#include "promo/PromoApp.h"
#include "ui/DialogBase.h"

namespace gui {
class Image;
class Slider;
class Text;
}  // namespace gui

namespace promo {
class PromoApps;
}

namespace ui::dialogs {

class PromoDialog : public DialogBase {
public:
    // Set by the template.
    engine::Handle<engine::SceneObject> promoContainer;
    // A UI image carrying a button, cloned once per app under promoContainer.
    engine::Template promoImageTemplate;
    engine::Handle<engine::SceneObject> promoLoading;
    engine::Handle<gui::Text> promoLoadingText;
    engine::Handle<gui::Slider> promoLoadingSlider;
    // Set by the template: the hub's catalogue, null while there is none.
    std::function<promo::PromoApps*()> findCatalogue;

    // Takes the catalogue and follows its deliveries.
    void InitPromo();
    // A delivery: the images are rebuilt on the next show.
    void PromoLoaded(const promo::PromoAppList& apps);
    // Rebuilds the images first if a delivery came since the last build.
    void Show() override;
    // Replaces the built images by one tappable image per app.
    void ResetPromo(const promo::PromoAppList& apps);
    // The slider takes `progress`; the text shows it in percent.
    void PromoImageLoadingProgress(float progress);
    void ClickApp(const std::string& url);

    bool promoResetRequired() const { return _promoResetRequired; }
    const std::vector<engine::Handle<gui::Image>>& promoImages() const { return _promoImages; }
    void Describe(nlohmann::json& out) const override;

protected:
    void OnDestroy() override;

private:
    promo::PromoApps* promo() const;
    void OnImagesLoaded();
    void OnImagesFailed();

    engine::Handle<promo::PromoApps> _promo;
    engine::Subscription _promoSubscription;
    std::vector<engine::Handle<gui::Image>> _promoImages;
    bool _promoResetRequired = true;
};

}  // namespace ui::dialogs
