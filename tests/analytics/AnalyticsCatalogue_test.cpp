// What a user's taps send to the analytics service, over the real main scene: one tap on
// a media button, closing the player, and a service that fails on every call.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

#include "analytics/AnalyticsScript.h"
#include "core/Master.h"
#include "platform/ui/Text.h"
#include "player/PlayerSceneFixture.h"
#include "player/Toast.h"
#include "playlist/MediaObject.h"

namespace {

using Event = support::RecordingAnalytics::Event;
using Property = support::RecordingAnalytics::Property;
using testing::ElementsAre;
using testing::UnorderedElementsAre;

class AnalyticsCatalogueTest : public player_testing::PlayerSceneTest {
protected:
    // A press on the button, as the grid delivers it.
    void Press(size_t index) {
        auto* button = dynamic_cast<MediaObject*>(Media(index));
        ASSERT_NE(button, nullptr);
        button->OnPointerDown();
    }

    // The hub's facade has one worker that keeps the order of what it was given: once a
    // later send has arrived, every earlier worker send has arrived too.
    void FlushWorker() { Master::instance()->analytics()->SendEvent("flush", "", "").wait(); }

    struct Sent {
        std::vector<Event> events;
        std::vector<std::thread::id> threads;
        std::vector<Property> properties;
    };
    // What arrived since `eventsBefore` / `propertiesBefore`, without the flush marker.
    Sent SentSince(size_t eventsBefore, size_t propertiesBefore) {
        FlushWorker();
        Sent sent;
        auto events = analytics.events();
        auto threads = analytics.eventThreads();
        for (size_t i = eventsBefore; i < events.size(); ++i) {
            if (events[i].name == "flush") continue;
            sent.events.push_back(events[i]);
            sent.threads.push_back(threads[i]);
        }
        auto properties = analytics.properties();
        sent.properties.assign(properties.begin() + static_cast<std::ptrdiff_t>(propertiesBefore),
                               properties.end());
        return sent;
    }

    std::thread::id ThreadOf(const Sent& sent, const std::string& name) {
        for (size_t i = 0; i < sent.events.size(); ++i)
            if (sent.events[i].name == name) return sent.threads[i];
        ADD_FAILURE() << "no event " << name;
        return {};
    }
};

TEST_F(AnalyticsCatalogueTest, ATapOnACachedVideoSendsTheStartOnTheWorkerAndCountsTwice) {
    Cache("b");
    Load();
    preferences().SetInt("video_count", 5);
    const size_t events = analytics.events().size(), properties = analytics.properties().size();

    Press(1);
    const Sent sent = SentSince(events, properties);
    EXPECT_THAT(sent.events,
                UnorderedElementsAre(Event{"video_start", "Playing", "Rhyme b"}, Event{"Rhyme b", "", ""}));
    EXPECT_NE(ThreadOf(sent, "video_start"), std::this_thread::get_id());
    EXPECT_EQ(ThreadOf(sent, "Rhyme b"), std::this_thread::get_id());
    // The playlist's count first, under the media's name, then the button's own.
    EXPECT_THAT(sent.properties, ElementsAre(Property{"Rhyme b", "6"}, Property{"video_count", "7"}));
    EXPECT_EQ(preferences().GetInt("video_count"), 7);
}

TEST_F(AnalyticsCatalogueTest, ATapOnAVideoNotDownloadedCountsButSendsNoStart) {
    Load();
    preferences().SetInt("video_count", 5);
    const size_t events = analytics.events().size(), properties = analytics.properties().size();

    Press(0);
    const Sent sent = SentSince(events, properties);
    EXPECT_THAT(sent.events, ElementsAre(Event{"Rhyme a", "", ""}));
    EXPECT_THAT(sent.properties, ElementsAre(Property{"Rhyme a", "6"}, Property{"video_count", "7"}));
}

TEST_F(AnalyticsCatalogueTest, ClosingThePlayerSendsTheSecondsAsTheParameterNameWithAnEmptyValue) {
    Cache("b");
    Load();
    Press(1);
    FlushWorker();  // the tap's own worker send arrives before the count starts
    utcNow += std::chrono::seconds(75);
    const size_t events = analytics.events().size(), properties = analytics.properties().size();

    ui->OnHomeButtonClicked();
    const Sent sent = SentSince(events, properties);
    // An empty text, not an absent value.
    EXPECT_THAT(sent.events, ElementsAre(Event{"main_activity_spent_time", "75", std::string()}));
    EXPECT_TRUE(sent.properties.empty());
}

// The same session with a working service and with one that throws on every call: the
// app ends in the same state either way.
class AnalyticsFailureTest : public AnalyticsCatalogueTest, public testing::WithParamInterface<bool> {};

TEST_P(AnalyticsFailureTest, AServiceThatThrowsOnEveryCallChangesNothingElse) {
    analytics.SetThrowing(GetParam());
    Cache("b");
    Load();
    EXPECT_EQ(preferences().GetInt("user_session_count"), 1);
    EXPECT_EQ(preferences().GetInt("AppSessionCount"), 1);

    Press(1);
    FlushWorker();
    EXPECT_TRUE(ui->IsVideoPlayerOpened());
    EXPECT_THAT(video->opened, ElementsAre(PathOf("b")));
    EXPECT_EQ(Media(1)->GetMediaStatus(), MediaStatus::PLAYING);
    EXPECT_EQ(preferences().GetInt("video_count"), 2);

    utcNow += std::chrono::seconds(10);
    ui->OnHomeButtonClicked();
    RunFrames(1);
    EXPECT_FALSE(ui->IsVideoPlayerOpened());
    EXPECT_EQ(Media(1)->GetMediaStatus(), MediaStatus::PLAY);

    Press(0);
    RunFrames(1);
    EXPECT_EQ(screen.toast->toastText->text(), "No Internet Connection !!");
    EXPECT_EQ(Media(0)->GetMediaStatus(), MediaStatus::DOWNLOAD);
    EXPECT_EQ(preferences().GetInt("video_count"), 4);
    EXPECT_EQ(analytics.events().empty(), GetParam());
}

INSTANTIATE_TEST_SUITE_P(WorkingOrThrowing, AnalyticsFailureTest, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) {
                             return info.param ? "Throwing" : "Working";
                         });

TEST_F(AnalyticsCatalogueTest, TheStartSceneEnablesCollectionAndSendsTheStartEventOnce) {
    Load();
    world().LoadScene("Rhyme");  // a later main-scene load, as "delete all" does
    RunFrames(2);
    ASSERT_NE(AnalyticsScript::Instance, nullptr);
    AnalyticsScript::Instance->SendEvent("flush", "", "").wait();
    EXPECT_EQ(analytics.collectionRequests(), std::vector<bool>{true});
    const auto events = analytics.events();
    EXPECT_EQ(std::count(events.begin(), events.end(), Event{"recording_analytics", "Test", "Custom"}), 1);
}

}  // namespace
