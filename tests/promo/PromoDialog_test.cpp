/*
 * Tests the promo dialog inside the running app: loading its large images, rebuilding them after a
 * new list, and closing when they cannot be loaded. SetUp starts the app and waits until it has a
 * promo list, and each test then opens the dialog with Show and runs frames until it settles. What
 * the dialog did is read from visible objects, sound effects, opened URLs and log lines. The
 * dialog's promoResetRequired flag links the tests: it stays set until a complete set of images
 * has been built.
 */
#include "ui/PromoDialog.h"

#include <gtest/gtest.h>

#include "app/scenes/PromoDialogView.h"
#include "core/Master.h"
#include "platform/engine/World.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "promo/PromoApps.h"
#include "promo/PromoTestSupport.h"
#include "support/DialogsFixture.h"
#include "support/LogCapture.h"
#include "ui/Dialogs.h"

namespace {

namespace fs = std::filesystem;
using ui::dialogs::PromoDialog;
using DialogType = ui::dialogs::Dialogs::DialogType;
using Effects = std::vector<std::string>;

const std::string LOADING = "Dialogs/PromoDialog/Panel/Loading";

class PromoDialogTest : public support::DialogsTest {
protected:
    // The fake services must be in place before Start, and the template after it, since that is
    // made from the Master instance. Waiting for the list means Show always has apps to present.
    void SetUp() override {
        platform.http = &http;
        platform.system = &system;
        Start();
        dialogs().promoTemplate =
            scenes::MakePromoDialogTemplate(Master::instance()->files(), Master::instance());
        promo_test::RunUntil(*this, [] { return !Master::instance()->promoApps().empty(); });
    }

    // Opening again reuses the same dialog, so a reference from the first call stays good after
    // Close and a second Show.
    PromoDialog& Show() {
        dialogs().ShowDialogDirect(DialogType::Promo);
        auto* dialog = dynamic_cast<PromoDialog*>(dialogs().dialog(DialogType::Promo));
        EXPECT_NE(dialog, nullptr);
        return *dialog;
    }

    // Runs frames until the images are built or the dialog gave up.
    void RunUntilSettled(PromoDialog& dialog) {
        // Success clears the reset flag and failure hides the dialog, so waiting for only one of
        // them would miss the other end.
        promo_test::RunUntil(*this,
                             [&] { return !dialog.promoResetRequired() || !Visible("Dialogs/PromoDialog"); });
        RunFrames(2);
    }

    std::string LoadingText() { return Object(LOADING + "/Text").GetComponent<gui::Text>()->text(); }

    promo_test::RoutedHttp http;
};

TEST_F(PromoDialogTest, FirstShowOfThePackagedListLoadsTheImagesBehindTheLoadingPanel) {
    PromoDialog& dialog = Show();
    EXPECT_EQ(TakeEffects(), Effects{"PLOP"});
    EXPECT_TRUE(Visible("Dialogs/PromoDialog"));
    EXPECT_TRUE(Visible(LOADING));
    EXPECT_TRUE(dialog.promoImages().empty());

    RunUntilSettled(dialog);
    EXPECT_FALSE(Visible(LOADING));
    EXPECT_EQ(LoadingText(), "Loading 0%");  // a packaged list reports no progress
    ASSERT_EQ(dialog.promoImages().size(), 4u);
    for (const auto& image : dialog.promoImages()) {
        ASSERT_TRUE(image);
        ASSERT_NE(image->sprite, nullptr);
        EXPECT_EQ(image->sprite->Width(), 960);
    }

    // Images follow the list's order, so the second one opens Color Splash.
    Tap(dialog.promoImages()[1]->gameObject());
    EXPECT_EQ(system.openedUrls, std::vector<std::string>{"market://details?id=com.tamblo.kids_colorsplash"});

    // Shown again without a delivery: the same images at once, no loading panel.
    const auto built = dialog.promoImages();
    dialog.Close();
    Show();
    EXPECT_FALSE(Visible(LOADING));
    EXPECT_EQ(dialog.promoImages(), built);
}

TEST_F(PromoDialogTest, ADeliveryWhileClosedRebuildsEveryImageOnTheNextShow) {
    PromoDialog& dialog = Show();
    RunUntilSettled(dialog);
    const auto old = dialog.promoImages();
    dialog.Close();

    // The sample CDN's catalogue: the same apps in another order.
    Master::instance()->promo()->CheckForUpdate();
    promo_test::RunUntil(
        *this, [] { return Master::instance()->promo()->promoType() == promo::PromoApps::PromoType::FRESH; });
    // A delivery to a closed dialog only marks the images as outdated; the next Show does the
    // rebuilding.
    EXPECT_TRUE(dialog.promoResetRequired());
    EXPECT_FALSE(Visible("Dialogs/PromoDialog"));  // nothing was rebuilt at delivery

    Show();
    EXPECT_TRUE(Visible(LOADING));
    RunUntilSettled(dialog);
    EXPECT_FALSE(Visible(LOADING));
    // A handle tests false once its object is destroyed, so none of the old images may survive the
    // rebuild.
    for (const auto& image : old) EXPECT_FALSE(image);
    ASSERT_EQ(dialog.promoImages().size(), 4u);
    EXPECT_EQ(LoadingText().back(), '%');
    // Tiny Tunes was third in the packaged list and comes first in the new one, so the tap shows
    // that the new order is used.
    Tap(dialog.promoImages()[0]->gameObject());
    EXPECT_EQ(system.openedUrls, std::vector<std::string>{"market://details?id=com.tamblo.kids_tinytunes"});
}

TEST_F(PromoDialogTest, ImagesThatCannotBeLoadedCloseTheDialogAndAreTriedAgainNextTime) {
    Master::instance()->promo()->CheckForUpdate();
    promo_test::RunUntil(
        *this, [] { return Master::instance()->promo()->promoType() == promo::PromoApps::PromoType::FRESH; });
    // A fresh list reads its large images from the cache folder, so one deleted file is enough to
    // fail the batch.
    fs::remove(dataFolder() / "promo" / "Puzzle_Pals_image.png");

    support::LogCapture log;
    PromoDialog& dialog = Show();
    // Drops the opening sound, so that only the closing one is left to compare.
    TakeEffects();
    RunUntilSettled(dialog);
    EXPECT_FALSE(Visible("Dialogs/PromoDialog"));
    EXPECT_FALSE(dialogs().OverlayStatus());
    EXPECT_EQ(TakeEffects(), Effects{"CLOSE"});
    // Still set after the failure, which is what makes the next Show try again.
    EXPECT_TRUE(dialog.promoResetRequired());
    const auto lines = log.lines();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "[promo] Failed load promo images."), lines.end());

    // Closed by the user before the failure arrives: no second close over the next dialog.
    Show();
    dialog.Close();
    dialogs().ShowDialogDirect(DialogType::RateUs);
    TakeEffects();
    // The file is still missing, so the second Show fails too. The capture spans both attempts,
    // hence the count of 2.
    promo_test::RunUntil(*this, [&] {
        const auto l = log.lines();
        return std::count(l.begin(), l.end(), "[promo] Failed load promo images.") == 2;
    });
    RunFrames(2);
    // A late close would play a sound and remove the overlay that now belongs to the rate dialog.
    EXPECT_TRUE(TakeEffects().empty());
    EXPECT_TRUE(dialogs().OverlayStatus());
    EXPECT_TRUE(Visible("Dialogs/RateUsDialog"));
}

// A worker can finish every request of a batch before its first poll; the dialog must
// then end exactly as after a slow batch.
TEST_F(PromoDialogTest, ABatchDoneBeforeItsFirstPollEndsAsASlowOneWould) {
    Master::instance()->promo()->CheckForUpdate();
    promo_test::RunUntil(
        *this, [] { return Master::instance()->promo()->promoType() == promo::PromoApps::PromoType::FRESH; });
    // Swapped in only after the fresh list has arrived, so it affects just the large images.
    promo_test::InstantFileHttp instant;
    platform.http = &instant;
    const fs::path image = dataFolder() / "promo" / "Puzzle_Pals_image.png";
    const fs::path aside = dataFolder() / "aside.png";

    // Moved aside instead of deleted, because the second half of the test needs it back.
    fs::rename(image, aside);
    PromoDialog& dialog = Show();
    // The requests may already be finished, yet the failure must not be handled inside the opening
    // call, or the dialog would close before it had fully opened.
    EXPECT_TRUE(Visible(LOADING));
    TakeEffects();
    RunUntilSettled(dialog);
    EXPECT_FALSE(Visible("Dialogs/PromoDialog"));
    EXPECT_FALSE(dialogs().OverlayStatus());
    EXPECT_FALSE(dialogs().isAnyDialogOpened);
    EXPECT_EQ(TakeEffects(), Effects{"CLOSE"});
    EXPECT_TRUE(dialog.promoResetRequired());

    // With the file restored, the same dialog must recover and build all four images, leaving no
    // trace of the failed attempt.
    fs::rename(aside, image);
    Show();
    EXPECT_TRUE(Visible(LOADING));
    RunUntilSettled(dialog);
    EXPECT_TRUE(Visible("Dialogs/PromoDialog"));
    EXPECT_TRUE(dialogs().OverlayStatus());
    EXPECT_FALSE(Visible(LOADING));
    ASSERT_EQ(dialog.promoImages().size(), 4u);
    for (const auto& built : dialog.promoImages()) EXPECT_NE(built->sprite, nullptr);
}

}  // namespace
