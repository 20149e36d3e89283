/*
 * Builds the grid of video buttons from catalogues written by the tests and checks what follows:
 * the staged appearance, what bad rows do, the frame animations and the pictures held by buttons
 * far from the view. Catalogue, animation frames and cached files have to be in place before
 * LoadGrid() or LoadGridThroughHub(), which read them to make the buttons. After that a test steps
 * the world and looks straight into the buttons, the scroll grid and the particle effect. Buttons
 * keep the order of their rows, and a skipped row leaves no gap.
 */
#include "playlist/Playlist.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "GridFixture.h"
#include "platform/ui/Animator.h"
#include "platform/ui/DrawPass.h"
#include "platform/ui/Image.h"
#include "platform/ui/ParticleEffect.h"
#include "platform/ui/RecordingRenderer.h"
#include "platform/ui/Text.h"
#include "playlist/MyScrollRect.h"
#include "support/LogCapture.h"

namespace {

using testing_grid::Catalogue;
using testing_grid::Row;

class PlaylistTest : public testing_grid::GridTest {
protected:
    // A popped button has its animator running with ShowAnim set. ShownAtOnce() wants the animator
    // off, so one button cannot satisfy both in the same frame.
    bool Popped(MediaObject* media) const {
        return media->animator && media->animator->enabled() && media->animator->GetBool("ShowAnim");
    }
    // An animator that is off is not enough: the scale must be 1 too, so a button that is still
    // shrunk does not count as shown.
    bool ShownAtOnce(MediaObject* media) const {
        return media->animator && !media->animator->enabled() &&
               media->gameObject().transform.localScale.x == 1;
    }
};

TEST_F(PlaylistTest, FirstFourPopInHalfASecondApartThenTheRestAppearTogether) {
    std::vector<std::string> rows;
    // Six rows give four buttons that pop and two left over, the fewest that can show the rest
    // appearing together.
    for (int i = 0; i < 6; ++i) rows.push_back(Row("r" + std::to_string(i), "v/r.mp4"));
    WriteCatalogue(Catalogue(rows, true));
    LoadGridThroughHub();
    auto buttons = Buttons();
    ASSERT_EQ(buttons.size(), 6u);
    EXPECT_TRUE(screen.playlist->GetSliderStatus());

    // Index of the frame in which each state was first seen; -1 means not seen.
    std::vector<int> poppedAt(6, -1), shownAt(6, -1);
    std::vector<bool> scrollEnabled;
    std::vector<engine::Vec2> burstOrigins;
    // 150 frames are 2.5 s. The fourth pop comes at frame 90 and the rest by frame 121 at the
    // latest, so the whole sequence fits with room to spare.
    for (int frame = 0; frame < 150; ++frame) {
        // The state is read before the frame is run, so index 0 describes the grid as the loading
        // left it.
        for (size_t i = 0; i < 6; ++i) {
            if (poppedAt[i] < 0 && Popped(buttons[i])) poppedAt[i] = frame;
            if (shownAt[i] < 0 && ShownAtOnce(buttons[i])) shownAt[i] = frame;
        }
        scrollEnabled.push_back(screen.grid->enabled());
        world().RunFrame();
        // A burst plays for many frames, so an origin is noted only when it differs from the last
        // one; four buttons at four places give four entries.
        if (screen.mediaPoppingParticle->isPlaying() &&
            (burstOrigins.empty() || burstOrigins.back() != screen.mediaPoppingParticle->origin()))
            burstOrigins.push_back(screen.mediaPoppingParticle->origin());
    }
    ASSERT_EQ(poppedAt[0], 0);  // popped at the end of the hub's first frame
    for (int i = 1; i < 4; ++i)
        EXPECT_EQ(poppedAt[i] - poppedAt[i - 1], 30) << i;  // 0.5 s at 60 frames a second
    EXPECT_EQ(poppedAt[4], -1);
    // Two buttons that never appeared would also be equal, at -1. The next check rules that out,
    // since the fourth pop is at frame 90.
    EXPECT_EQ(shownAt[4], shownAt[5]);
    EXPECT_GE(shownAt[4], poppedAt[3]);
    // Half a second is 30 frames, and one more is allowed as slack.
    EXPECT_LE(shownAt[4], poppedAt[3] + 31);
    for (int frame = 0; frame < shownAt[4]; ++frame) EXPECT_FALSE(scrollEnabled[frame]) << frame;
    EXPECT_TRUE(scrollEnabled.back());
    EXPECT_EQ(burstOrigins.size(), 4u);  // one burst per popped button, each at its button
    EXPECT_EQ(burstOrigins[0], gui::PlacementOf(buttons[0]->gameObject()).CanvasRect().Center());
    for (auto* media : buttons) EXPECT_FLOAT_EQ(media->gameObject().transform.localScale.x, 1);
}

TEST_F(PlaylistTest, AnEmptyCatalogueBuildsNoButtonsAndFreesTheScrollAtOnce) {
    WriteCatalogue(Catalogue({}));
    LoadGrid();
    EXPECT_TRUE(Buttons().empty());
    EXPECT_TRUE(screen.grid->enabled());
}

TEST_F(PlaylistTest, AMissingOrBrokenCatalogueLeavesAnEmptyUsableGrid) {
    for (const char* text : {"", "{ not json"}) {
        if (*text) WriteCatalogue(text);
        support::LogCapture log;
        // Forgets the scene of the turn before, so the checks cannot read a grid that is no longer
        // the current one.
        screen = {};
        LoadGrid();
        EXPECT_TRUE(Buttons().empty());
        RunFrames(2);
        EXPECT_TRUE(screen.grid->enabled());
        BeginRestart();
    }
}

TEST_F(PlaylistTest, BadRowsAndSpritesSpoilOnlyThemselvesAndAreLoggedOnce) {
    std::string noName = Row("noname", "v/a.mp4");
    // Cuts out the whole name pair with its comma, so the row stays valid JSON and is refused for
    // the lacking field alone. If the key were not found, erase would throw and the test would
    // fail.
    noName.erase(noName.find(R"("mediaName")"), std::string(R"("mediaName":"Rhyme noname",)").size());
    auto missingSprite = [](const std::string& id) {
        std::string row = Row(id, "v/b.mp4");
        // 18 is the length of "thumbnails/twinkle", so just the sprite path changes and the rest
        // of the row is kept.
        return row.replace(row.find("thumbnails/twinkle"), 18, "thumbnails/nothing");
    };
    WriteCatalogue(Catalogue({noName, Row("badcolour", "v/c.mp4", "pink"), missingSprite("nosprite"),
                              missingSprite("nosprite2"), Row("fine", "v/d.mp4")}));
    support::LogCapture log;
    LoadGrid();
    auto buttons = Buttons();
    // Five rows make four buttons, because the nameless one is dropped. Index 0 is therefore the
    // row with the bad colour, which falls back to white, and index 1 the first one without a
    // sprite.
    ASSERT_EQ(buttons.size(), 4u);
    EXPECT_EQ(buttons[0]->thumbnailBGImage->color, (engine::Color{1, 1, 1, 1}));
    EXPECT_EQ(buttons[1]->thumbnailImage->sprite, nullptr);
    EXPECT_EQ(buttons[1]->GetMediaStatus(), MediaStatus::DOWNLOAD);
    int rowLines = 0, colourLines = 0, spriteLines = 0;
    for (const auto& line : log.lines()) {
        // Adds 1 for each line that holds the text, however often it occurs in that line.
        rowLines += line.find("row 0 skipped") != std::string::npos;
        colourLines += line.find("pink") != std::string::npos;
        spriteLines += line.find("thumbnails/nothing") != std::string::npos;
    }
    EXPECT_EQ(rowLines, 1);
    EXPECT_EQ(colourLines, 1);
    // Two rows ask for the same lacking sprite, yet one line is expected: the message belongs to
    // the sprite, not to the row.
    EXPECT_EQ(spriteLines, 1);
    // Long enough for the staged appearance to end, which shows that a button without a picture
    // does not hold it up.
    RunFor(2.5);
    EXPECT_TRUE(screen.grid->enabled());
}

TEST_F(PlaylistTest, ToggleMediaAnimationsStopsAndRestartsEveryButton) {
    WriteFrames("ab", {"A", "B"});
    WriteCatalogue(Catalogue(
        {Row("x", "v/x.mp4", "#FFFFFF", "frames/ab"), Row("y", "v/y.mp4", "#FFFFFF", "frames/ab")}));
    LoadGrid();
    screen.playlist->ToggleMediaAnimations(false);
    RunFor(1.0);
    // Stopped buttons show their thumbnail again and not the animation frame they had reached.
    for (auto* media : Buttons()) EXPECT_EQ(media->thumbnailImage->sprite->Name(), "twinkle");
    screen.playlist->ToggleMediaAnimations(true);
    RunFor(0.45);
    // Both buttons are on their first frame after the restart, so they run in step.
    for (auto* media : Buttons()) EXPECT_EQ(media->thumbnailImage->sprite->Name(), "A");
}

// Far from the view a button neither cycles its frames nor holds their pictures, nor has
// pictures and texts at all; scrolled near, it has them, showing what it was told while
// far, and the buttons left behind let theirs go.
TEST_F(PlaylistTest, OnlyButtonsNearTheViewAnimateAndHoldTheirPictures) {
    std::vector<std::string> rows;
    for (int i = 0; i < 40; ++i) {
        const std::string id = "r" + std::to_string(i);
        // Each row gets a frame folder of its own; with shared pictures, a button near the view
        // could keep those of a far one in memory and spoil the counts.
        WriteFrames(id, {"A", "B"});
        rows.push_back(Row(id, "v/" + id + ".mp4", "#FFFFFF", "frames/" + id));
    }
    WriteCatalogue(Catalogue(rows));
    LoadGrid();
    testing_ui::RecordingRenderer renderer;
    auto drawFor = [&](double seconds) {
        RunFor(seconds);
        gui::DrawWorld(world(), renderer);
    };
    const std::vector<MediaObject*> buttons = Buttons();
    MediaObject* first = buttons.front();
    MediaObject* last = buttons.back();
    // Counts the frames whose pictures are in memory now; the list of sprites itself may stay
    // while none of them is resident.
    auto heldFrames = [](const MediaObject* media) {
        int held = 0;
        for (const gui::SpritePtr& frame : media->mediaAnimationSprites) held += frame->resident();
        return held;
    };
    drawFor(3.0);
    EXPECT_TRUE(first->nearView());
    EXPECT_FALSE(last->nearView());
    EXPECT_EQ(first->thumbnailImage->sprite->Name(), "B");
    EXPECT_GT(heldFrames(first), 0);
    EXPECT_FALSE(last->thumbnailImage);
    EXPECT_EQ(last->gameObject().childCount(), 0u);
    EXPECT_EQ(heldFrames(last), 0);
    // At this point the last button has no texts or images to write to. It has to remember both
    // calls and show them once it is built: 0.42 becomes "42 %" below.
    last->DownloadProgress(0.42f);
    last->ShowDownloadFailed();

    // Position 1 is the far end of the scroll, which brings the last button near the view and
    // takes the first one out of it.
    screen.grid->SetHorizontalNormalizedPosition(1);
    drawFor(1.0);
    EXPECT_FALSE(first->nearView());
    EXPECT_TRUE(last->nearView());
    EXPECT_EQ(heldFrames(first), 0);
    EXPECT_FALSE(first->thumbnailImage);
    EXPECT_EQ(last->thumbnailImage->sprite->Name(), "B");
    EXPECT_GT(heldFrames(last), 0);
    EXPECT_EQ(last->mediaNameText->text(), "Rhyme r39");
    EXPECT_TRUE(last->downloadProgressObject->activeSelf());
    EXPECT_EQ(last->downloadProgressPercentageText->text(), "42 %");
    EXPECT_FALSE(last->download_image->enabled());
    EXPECT_TRUE(last->downloadFailedObject->activeSelf());

    // Animations off and on again while far: still still.
    screen.playlist->ToggleMediaAnimations(false);
    screen.playlist->ToggleMediaAnimations(true);
    drawFor(1.0);
    EXPECT_EQ(heldFrames(first), 0);
}

TEST_F(PlaylistTest, BuildingTheGridRemovesWritesAKilledRunLeftUnfinished) {
    WriteCatalogue(Catalogue({Row("a", "v/a.mp4"), Row("b", "v/b.webm")}));
    Cache("a", ".mp4");
    const auto folder = dataFolder() / "PlayLocalFolder" / "b";
    std::filesystem::create_directories(folder);
    // The leftover has the final name with a .part- ending and lies in the video's own folder.
    // Loading must delete it, keep the finished a.mp4, and offer b for download again.
    const auto unfinished = folder / "b.webm.part-Ab12Cd";
    std::ofstream(unfinished) << "half a video";
    LoadGrid();
    EXPECT_FALSE(std::filesystem::exists(unfinished));
    EXPECT_TRUE(std::filesystem::exists(dataFolder() / "PlayLocalFolder" / "a" / "a.mp4"));
    auto buttons = Buttons();
    ASSERT_EQ(buttons.size(), 2u);
    EXPECT_EQ(buttons[0]->GetMediaStatus(), MediaStatus::PLAY);
    EXPECT_EQ(buttons[1]->GetMediaStatus(), MediaStatus::DOWNLOAD);
}

}  // namespace
