/*
 * Checks the buttons of a loaded main screen: the status, extension and label they start with,
 * their progress display, their animation and what a press sets off. Except for the colour
 * parsing, each test writes a catalogue, and cached files or frames if it needs them, before
 * LoadGrid builds the screen from them. Buttons then come back in catalogue order, so an index
 * into them matches a row. After that the tests call the button's methods directly, and only the
 * animation test lets time run on.
 */
#include "playlist/MediaObject.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "GridFixture.h"
#include "platform/services/Language.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace {

using testing_grid::Catalogue;
using testing_grid::Row;

TEST(MediaObjectColor, HexCodesWithOrWithoutPrefixAndOptionalAlpha) {
    // The hex pair 80 is 128, hence 128/255 and not 0.5; a code without an alpha pair is opaque.
    const engine::Color orange{1, 128 / 255.0f, 0, 1};
    const std::pair<const char*, std::optional<engine::Color>> cases[] = {
        {"#FF8000", orange},
        {"FF8000", orange},
        {"0xFF8000", orange},
        {"#ff8000", orange},
        {"#FF800080", engine::Color{1, 128 / 255.0f, 0, 128 / 255.0f}},
        {"#FF80001", orange},  // seven digits: no alpha pair
        {"#FF8", std::nullopt},
        {"#GG8000", std::nullopt},
        {"#FF8000ZZ", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& [code, expected] : cases) EXPECT_EQ(MediaObject::GetColor(code), expected) << code;
}

class MediaObjectTest : public testing_grid::GridTest {};

TEST_F(MediaObjectTest, StatusAndExtensionComeFromTheCacheWithWebmFirst) {
    Cache("both", ".mp4");
    Cache("both", ".webm");
    Cache("mp4only", ".mp4");
    // The first two rows name the opposite extension in their URL to the one expected, which shows
    // that a cached file outranks the URL. The other four have no file, so the URL decides: a
    // lower-case .mp4 gives ".mp4", and .MP4, no extension or .webm gives ".webm".
    WriteCatalogue(
        Catalogue({Row("both", "v/both.mp4"), Row("mp4only", "v/mp4only.webm"), Row("newmp4", "v/x.mp4"),
                   Row("upper", "v/x.MP4"), Row("noext", "v/x"), Row("webm", "v/x.webm")}));
    LoadGrid();
    struct Expected {
        MediaStatus status;
        const char* extension;
        bool playIcon;
    };
    const Expected expected[] = {
        {MediaStatus::PLAY, ".webm", true},      {MediaStatus::PLAY, ".mp4", true},
        {MediaStatus::DOWNLOAD, ".mp4", false},  {MediaStatus::DOWNLOAD, ".webm", false},
        {MediaStatus::DOWNLOAD, ".webm", false}, {MediaStatus::DOWNLOAD, ".webm", false},
    };
    auto buttons = Buttons();
    ASSERT_EQ(buttons.size(), 6u);
    for (size_t i = 0; i < buttons.size(); ++i) {
        EXPECT_EQ(buttons[i]->GetMediaStatus(), expected[i].status) << i;
        EXPECT_EQ(buttons[i]->GetMediaExtension(), expected[i].extension) << i;
        EXPECT_EQ(buttons[i]->playImage->enabled(), expected[i].playIcon) << i;
        EXPECT_EQ(buttons[i]->download_image->enabled(), !expected[i].playIcon) << i;
    }
    EXPECT_EQ(buttons[0]->thumbnailBGImage->color, (engine::Color{1, 0xD9 / 255.0f, 0x3D / 255.0f, 1}));
    EXPECT_EQ(buttons[0]->mediaNameText->text(), "Rhyme both");
}

TEST_F(MediaObjectTest, TheButtonShowsTheNameOfTheAppsLanguageAndKeepsTheRhymesOwnName) {
    services::Language language(std::filesystem::path(RHYMES_BINARY_DIR) / "locale", nullptr);
    language.Set("fr");
    platform.language = &language;
    std::string named = testing_grid::Row("star", "v/star.mp4");
    // The row ends in its closing brace, so inserting one place before the end adds mediaNames as
    // a last key inside the object.
    named.insert(named.size() - 1, R"(,"mediaNames":{"fr":"Brille, brille, petite étoile"})");
    WriteCatalogue(testing_grid::Catalogue({named, testing_grid::Row("plain", "v/plain.mp4")}));
    LoadGrid();
    auto buttons = Buttons();
    ASSERT_EQ(buttons.size(), 2u);
    EXPECT_EQ(buttons[0]->mediaNameText->text(), "Brille, brille, petite étoile");
    EXPECT_EQ(buttons[0]->GetMediaName(), "Rhyme star");  // history and analytics keep it
    EXPECT_EQ(buttons[1]->mediaNameText->text(), "Rhyme plain");
}

TEST_F(MediaObjectTest, ProgressShowsTruncatedPercentAndTheDownloadEndsRedrawn) {
    WriteCatalogue(Catalogue({Row("a", "v/a.mp4")}));
    LoadGrid();
    MediaObject& media = *Buttons()[0];
    EXPECT_FALSE(media.downloadProgressObject->activeSelf());

    // 0.999 must give 99, since rounding would claim 100 too early. 0.42f is stored slightly below
    // 0.42: multiplied by 100 in float it comes to 42, but in double it would stay under 42 and be
    // cut to 41. Zero comes last, so the checks after the loop also show that the ring stays
    // visible at 0 %.
    const std::pair<float, const char*> cases[] = {
        {0.42f, "42 %"}, {0.999f, "99 %"}, {1.0f, "100 %"}, {0, "0 %"}};
    for (auto [progress, text] : cases) {
        media.DownloadProgress(progress);
        EXPECT_EQ(media.downloadProgressPercentageText->text(), text);
        EXPECT_FLOAT_EQ(media.downloadProgressRingImage->fillAmount, progress);
    }
    EXPECT_TRUE(media.downloadProgressObject->activeSelf());
    EXPECT_FALSE(media.download_image->enabled());

    // Setting the status alone must not bring the download icon back over the progress ring; the
    // failure call below is what restores the icon and hides the ring.
    media.SetMediaStatus(MediaStatus::DOWNLOADING);  // no redraw
    EXPECT_FALSE(media.download_image->enabled());
    media.OnVideoDownloadFailed();
    EXPECT_EQ(media.GetMediaStatus(), MediaStatus::DOWNLOAD);
    EXPECT_TRUE(media.download_image->enabled());
    EXPECT_FALSE(media.downloadProgressObject->activeSelf());

    // The file is put in place before completion is reported, the order a real transfer has, so
    // that status and cache agree when the button turns to PLAY.
    Cache("a", ".mp4");
    media.OnVideoDownloadComplete();
    EXPECT_EQ(media.GetMediaStatus(), MediaStatus::PLAY);
    EXPECT_TRUE(media.playImage->enabled());
    EXPECT_FALSE(media.download_image->enabled());
}

TEST_F(MediaObjectTest, AnimationShowsEachFrameOnceThenCyclesFromTheSecond) {
    WriteFrames("abc", {"A", "B", "C"});
    WriteFrames("one", {"Solo"});
    WriteCatalogue(Catalogue({Row("three", "v/a.mp4", "#FFFFFF", "frames/abc"),
                              Row("single", "v/b.mp4", "#FFFFFF", "frames/one"), Row("none", "v/c.mp4")}));
    LoadGrid();
    auto buttons = Buttons();
    auto shown = [&](size_t button) {
        // A missing sprite reads as "-", so it shows up as a mismatch in the frame list instead of
        // a null access.
        auto& sprite = buttons[button]->thumbnailImage->sprite;
        return sprite ? sprite->Name() : std::string("-");
    };
    // Toggling twice must still leave one animation: a second one would skip frames.
    buttons[0]->ToggleAnimationState(true);
    buttons[0]->ToggleAnimationState(true);
    std::vector<std::string> frames, single;
    // With this head start the samples fall at 0.45, 0.75 and so on up to 2.25 s, midway between
    // changes, so a small timing drift cannot move a sample onto the neighbouring frame.
    RunFor(0.15);  // sample between the 0.3 s frame changes
    for (int step = 0; step < 7; ++step) {
        RunFor(0.3);
        frames.push_back(shown(0));
        single.push_back(shown(1));
    }
    EXPECT_EQ(frames, (std::vector<std::string>{"A", "B", "C", "B", "C", "B", "C"}));
    EXPECT_EQ(single, std::vector<std::string>(7, "Solo"));
    EXPECT_EQ(shown(2), "twinkle");  // no frames: the thumbnail stays

    buttons[0]->ToggleAnimationState(false);
    std::string stopped = shown(0);
    // One second spans three frame changes, so an animation still running would have moved on:
    // from B, three steps lead to C.
    RunFor(1.0);
    EXPECT_EQ(shown(0), stopped);
}

TEST_F(MediaObjectTest, APressCountsVideosAndTellsThePlaylistAndAnalytics) {
    // Stands in for the playlist and notes only the clicks. It is an engine::Component so that it
    // can live on an object in the world and be held through an engine::Handle.
    struct RecordingPlaylist : engine::Component, IPlaylist {
        std::vector<IMedia*> clicked;
        IMedia* GetNextMedia() override { return nullptr; }
        IMedia* GetPreviousMedia() override { return nullptr; }
        void OnMediaClicked(IMedia* media) override { clicked.push_back(media); }
        void OnMediaPlayerClosed() override {}
        void ToggleMediaAnimations(bool) override {}
    };
    WriteCatalogue(Catalogue({Row("a", "v/a.mp4")}));
    LoadGrid();
    auto& recording = world().CreateObject("RecordingPlaylist").AddComponent<RecordingPlaylist>();
    MediaObject& media = *Buttons()[0];
    // Swapped in after the load, so the press reaches the recorder and not the playlist that the
    // screen was built with.
    media.playlist = engine::Handle<RecordingPlaylist>(&recording);
    preferences().SetInt("video_count", 5);

    media.OnPointerDown();
    EXPECT_EQ(recording.clicked, (std::vector<IMedia*>{&media}));
    EXPECT_EQ(preferences().GetInt("video_count"), 6);
    ASSERT_FALSE(analytics.properties().empty());
    EXPECT_EQ(analytics.properties().back(), (support::RecordingAnalytics::Property{"video_count", "6"}));

    // A count at the top of its range stays there instead of wrapping round to a negative one.
    preferences().SetInt("video_count", INT32_MAX);
    media.OnPointerDown();
    EXPECT_EQ(preferences().GetInt("video_count"), INT32_MAX);
}

}  // namespace
