/*
 * Checks a playback wrapper that puts off making the real player until a file is opened. Behind it
 * stands a factory that counts requests and can be set to give no player or to report that its
 * libraries are still loading. When they are ready, Open makes the player at once; while they
 * load, Open only remembers the file, and a later PollEvents makes the player and opens it.
 */
#include "app/LazyVideoPlayback.h"

#include <gtest/gtest.h>

#include "support/ScriptedVideoPlayback.h"

namespace {

// Counts the players it is asked for; hands out scripted ones, or none when broken.
class CountingFactory final : public services::IVideoPlaybackFactory {
public:
    bool broken = false;
    bool ready = true;  // whether the libraries have loaded
    int made = 0, prepared = 0;
    support::ScriptedVideoPlaybackFactory players;
    std::unique_ptr<services::IVideoPlayback> Create() override {
        // Counted before the outcome is known, so failed attempts show in the tests too.
        ++made;
        return broken ? nullptr : players.Create();
    }
    void Prepare() override { ++prepared; }
    bool Ready() override { return ready; }
};

TEST(LazyVideoPlayback, StartsThePlayerOnTheFirstOpenAndReadsEmptyUntilThen) {
    CountingFactory factory;
    app::LazyVideoPlaybackFactory lazy(factory);
    auto playback = lazy.Create();
    // Calls before the first open must neither fail nor cause a player to be made.
    playback->Play();
    playback->Seek(3);
    playback->Stop();
    EXPECT_FALSE(playback->IsPlaying());
    EXPECT_EQ(playback->Duration(), 0);
    EXPECT_EQ(playback->FrameSize().width, 0);
    EXPECT_FALSE(playback->HasNewFrame());
    EXPECT_TRUE(playback->PollEvents().empty());
    EXPECT_EQ(factory.made, 0);

    EXPECT_TRUE(playback->Open("/videos/twinkle.webm", true));
    EXPECT_TRUE(playback->Open("/videos/humpty.webm", false));
    // Two opens share one player. The assert also guards the next line, which needs that player to
    // exist.
    ASSERT_EQ(factory.made, 1);
    support::ScriptedVideoPlayback& player = *factory.players.last;
    EXPECT_EQ(player.opened, (std::vector<std::string>{"/videos/twinkle.webm", "/videos/humpty.webm"}));
    player.duration = 12;
    player.Push(services::VideoEventKind::ReadyToPlay);
    playback->Seek(4);
    // From here on calls reach the real player: its length of 12 and the seek to 4 are read back
    // through the wrapper.
    EXPECT_EQ(playback->Duration(), 12);
    EXPECT_EQ(playback->CurrentTime(), 4);
    ASSERT_EQ(playback->PollEvents().size(), 1u);
}

TEST(LazyVideoPlayback, APlayerThatCannotStartIsReportedOnOpenAndNotTriedAgain) {
    CountingFactory factory;
    factory.broken = true;
    app::LazyVideoPlaybackFactory lazy(factory);
    auto playback = lazy.Create();
    EXPECT_FALSE(playback->Open("/videos/twinkle.webm", true));
    EXPECT_FALSE(playback->Open("/videos/twinkle.webm", true));
    // The failure is remembered: the second open fails without asking the factory again, yet still
    // queues its own error, which makes two events.
    EXPECT_EQ(factory.made, 1);
    const std::vector<services::VideoEvent> events = playback->PollEvents();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].kind, services::VideoEventKind::Error);
    EXPECT_FALSE(events[0].errorText.empty());
    // Polling hands the events over once and leaves the queue empty.
    EXPECT_TRUE(playback->PollEvents().empty());
}

TEST(LazyVideoPlayback, AFileOpenedWhileThePlayerLoadsOpensOnceItHasLoaded) {
    // The wait can end with a player or without one; either way the factory is asked only once.
    for (const bool broken : {false, true}) {
        CountingFactory factory;
        factory.ready = false;
        factory.broken = broken;
        app::LazyVideoPlaybackFactory lazy(factory);
        auto playback = lazy.Create();
        EXPECT_FALSE(playback->Open("videos/relative.webm", true));
        EXPECT_EQ(playback->PollEvents().size(), 1u) << "a relative path is refused while loading too";
        EXPECT_TRUE(playback->Open("/videos/twinkle.webm", true));
        // Replaces the file that was waiting, and the pause that follows applies to this one.
        EXPECT_TRUE(playback->Open("/videos/humpty.webm", true));
        playback->Pause();
        EXPECT_TRUE(playback->PollEvents().empty());
        EXPECT_EQ(factory.made, 0) << "the frame waited for the player's libraries";
        // Prepare is what gets the loading under way without holding up the caller.
        EXPECT_GE(factory.prepared, 1);

        factory.ready = true;
        const std::vector<services::VideoEvent> events = playback->PollEvents();
        ASSERT_EQ(factory.made, 1);
        if (broken) {
            // Open had already returned true, so an event is the only way left to report that no
            // player could be made.
            ASSERT_EQ(events.size(), 1u);
            EXPECT_EQ(events[0].kind, services::VideoEventKind::Error);
            continue;
        }
        const support::ScriptedVideoPlayback& player = *factory.players.last;
        EXPECT_EQ(player.opened, (std::vector<std::string>{"/videos/humpty.webm"}))
            << "only the last file opens";
        EXPECT_FALSE(player.playing) << "the pause while loading was lost";
    }
}

TEST(LazyVideoPlayback, AStopWhileThePlayerLoadsOpensNothing) {
    CountingFactory factory;
    factory.ready = false;
    app::LazyVideoPlaybackFactory lazy(factory);
    auto playback = lazy.Create();
    EXPECT_TRUE(playback->Open("/videos/twinkle.webm", true));
    playback->Stop();
    factory.ready = true;
    // This poll would open a waiting file; none is left, because Stop dropped it.
    playback->PollEvents();
    EXPECT_EQ(factory.made, 0);
    // The stop does not last: the next open works, and makes the player directly because the
    // libraries are now ready.
    EXPECT_TRUE(playback->Open("/videos/humpty.webm", false));
    EXPECT_EQ(factory.made, 1);
}

}  // namespace
