/*
 * Runs the app's start sequence against scripted services and checks what the Master hub sets up,
 * keeps and passes on. A test prepares remote values, the clock, the review service or the music
 * object first and then calls StartApp; RestartApp plays a later launch over the same preferences.
 * Review operations stay pending until the test marks them done, and RunFrames then gives the
 * hub's waiting task the frames to notice.
 */
#include "core/Master.h"

#include <gtest/gtest.h>

#include "core/SceneDelegates.h"
#include "device/AudioSource.h"
#include "device/BackGroundMusic.h"
#include "platform/backends/system/NoReviewService.h"
#include "platform/services/Log.h"
#include "platform/services/Review.h"
#include "settings/UserSetting.h"
#include "support/AppStartFixture.h"
#include "support/RecordingAudio.h"
#include "ui/Dialogs.h"

namespace {

using namespace std::chrono;

// Pending until the test sets done. An error of 0 means success, so a test sets error only to make
// the operation fail.
class Operation : public services::IReviewOperation {
public:
    bool done = false;
    int error = 0;
    bool IsDone() const override { return done; }
    int ErrorCode() const override { return error; }
};

// A review service whose operations the test completes by hand.
class ScriptedReview : public services::IReviewService {
public:
    // The test and the app share these objects, so setting done here is what the app sees when it
    // polls.
    std::vector<std::shared_ptr<Operation>> requests, launches;
    // Only the address is kept, for an identity check; the request itself stays alive in requests.
    const services::IReviewOperation* launchedWith = nullptr;

    std::shared_ptr<services::IReviewOperation> RequestReviewFlow() override {
        requests.push_back(std::make_shared<Operation>());
        return requests.back();
    }
    std::shared_ptr<services::IReviewOperation> LaunchReviewFlow(
        const services::IReviewOperation& request) override {
        launchedWith = &request;
        launches.push_back(std::make_shared<Operation>());
        return launches.back();
    }
};

class HubStart : public support::AppStartTest {
protected:
    // The services are swapped before any test body runs, so StartApp already finds the scripted
    // ones.
    HubStart() {
        platform.review = &review;
        platform.audio = &audio;
    }
    // The start scene's music object, handed to the hub as the app's start scene does.
    void AddMusicObject() {
        auto& object = world().CreateObject("BackGroundMusic");
        auto& source = object.AddComponent<AudioSource>(AudioSource::Channel::Music, platform.audio);
        auto& music = object.AddComponent<BackGroundMusic>();
        music.bgMusicSource = source.handle<AudioSource>();
        // This runs before StartApp, so it relies on instance() creating the hub when there is
        // none.
        Master::instance()->music = music.handle<BackGroundMusic>();
    }
    ScriptedReview review;
    support::RecordingAudio audio;
};

TEST_F(HubStart, StartsWithTheLogOffAndTheScreenSetThenLoadsTheMainScene) {
    StartApp();
    EXPECT_FALSE(services::Log::IsEnabled());
    EXPECT_EQ(system.targetFrameRate, 60);
    EXPECT_TRUE(system.screenNeverSleeps);
    ASSERT_TRUE(world().ActiveScene());
    EXPECT_EQ(world().ActiveScene()->name(), "Rhyme");
    EXPECT_EQ(SceneDelegates::currentScene, world().ActiveScene());
    // The first start is day 0: no review prompt with the default period of 3 days.
    EXPECT_TRUE(review.requests.empty());
    // Reading back the default of -1 shows that the key was never written, not merely that it is
    // 0.
    EXPECT_EQ(preferences().GetInt("show_rating", -1), -1);
}

TEST_F(HubStart, TheReviewPromptStartsOncePerInstallation) {
    StartApp();
    // Three days is exactly the default period, so reaching it is enough to prompt.
    utcNow += days{3};
    RestartApp();
    ASSERT_EQ(review.requests.size(), 1u);
    // Written at once, while the request is still pending.
    EXPECT_EQ(preferences().GetInt("show_rating"), 1);

    review.requests[0]->done = true;
    RunFrames(2);
    ASSERT_EQ(review.launches.size(), 1u);
    // The launch must receive the very object that the request returned.
    EXPECT_EQ(review.launchedWith, review.requests[0].get());
    review.launches[0]->done = true;
    RunFrames(2);

    utcNow += days{30};
    RestartApp();
    RestartApp();
    EXPECT_EQ(review.requests.size(), 1u);
}

TEST_F(HubStart, AFailedReviewRequestEndsThePromptForGood) {
    remote.values["NATIVE_REVIEW_PERIOD"] = 0;  // prompts on the very first start
    Master& hub = StartApp();
    EXPECT_EQ(hub.reviewManager, &review);
    ASSERT_EQ(review.requests.size(), 1u);
    review.requests[0]->error = backends::NoReviewService::ERROR_NOT_AVAILABLE;
    review.requests[0]->done = true;
    RunFrames(3);
    EXPECT_TRUE(review.launches.empty());
    // The flag was written when the request was made, so a failed request is not repeated on the
    // next start.
    RestartApp();
    EXPECT_EQ(review.requests.size(), 1u);
}

TEST_F(HubStart, TheDesktopReviewServiceEndsThePromptAtOnce) {
    remote.values["NATIVE_REVIEW_PERIOD"] = 0;
    backends::NoReviewService none;
    platform.review = &none;
    StartApp();
    RunFrames(2);
    EXPECT_EQ(preferences().GetInt("show_rating"), 1);
    // The service is also asked directly: its request is finished on return and carries an error,
    // so the hub has nothing to wait for.
    auto request = none.RequestReviewFlow();
    EXPECT_TRUE(request->IsDone());
    EXPECT_NE(request->ErrorCode(), 0);
}

TEST_F(HubStart, ANegativeDayCountNeverReachesThePeriod) {
    remote.values["NATIVE_REVIEW_PERIOD"] = 1;
    StartApp();
    // The clock goes back 40 days after the installation, so the day count is -40. Taken without
    // its sign it would pass the period of 1 and prompt.
    utcNow -= days{40};
    RestartApp();
    EXPECT_EQ(preferences().GetInt("DaysSinceInstalled"), -40);
    EXPECT_TRUE(review.requests.empty());
    EXPECT_EQ(preferences().GetInt("show_rating", 0), 0);
}

TEST_F(HubStart, ThereIsOneHubAndItSurvivesSceneLoads) {
    Master& hub = StartApp();
    EXPECT_EQ(hub.gameObject().name, "Master");
    EXPECT_EQ(Master::instance(), &hub);

    auto& other = world().CreateObject("Other");
    other.AddComponent<Master>();
    RunFrames(1);
    // A second hub removes only its own component, and the test allows it one frame to do so.
    EXPECT_EQ(other.GetComponent<Master>(), nullptr);
    EXPECT_EQ(Master::instance(), &hub);

    world().LoadScene("Rhyme");
    RunFrames(1);
    EXPECT_EQ(Master::instance(), &hub);
    // Still 1, because a scene load does not repeat the start sequence.
    EXPECT_EQ(hub.usersettings()->appSessionCount(), 1);

    // A destroyed hub is replaced by a fresh one, which runs the start sequence again.
    world().Destroy(hub.gameObject());
    Master* fresh = Master::instance();
    ASSERT_NE(fresh, nullptr);
    RunFrames(1);
    EXPECT_EQ(fresh->usersettings()->appSessionCount(), 2);
}

TEST_F(HubStart, TasksLentToOthersRunOnTheHubAcrossSceneLoads) {
    Master& hub = StartApp();
    ICoroutineService& runner = hub;
    int steps = 0;
    // The counter is passed as a parameter because a coroutine lambda's captures live in the
    // lambda object, not in the coroutine's frame.
    auto counter = [](int& steps) -> engine::Task {
        for (;;) {
            ++steps;
            co_await engine::NextFrame{};
        }
    };
    engine::TaskHandle task = runner.StartCoroutine(counter(steps));
    EXPECT_TRUE(task.running());
    world().LoadScene("Rhyme");
    RunFrames(3);
    // Three frames give three steps on top of the one already taken, so the scene load did not
    // stop the task.
    EXPECT_EQ(steps, 4);
    runner.StopCoroutine(task);
    RunFrames(3);
    EXPECT_EQ(steps, 4);
    EXPECT_FALSE(task.running());
}

TEST_F(HubStart, TheMusicStartsWithTheAppOnlyWhenSwitchedOn) {
    AddMusicObject();
    StartApp();
    EXPECT_TRUE(audio.musicPlaying);
    EXPECT_TRUE(audio.musicLoop);

    preferences().SetInt("bgmusic", 0);
    // The restart is split in two so that the music object can be made before the app starts
    // again.
    BeginRestart();
    // The recording is cleared so that playback from the first start cannot show up below.
    // Assigning in place keeps the address that platform.audio holds.
    audio = support::RecordingAudio();
    AddMusicObject();
    StartApp();
    EXPECT_FALSE(audio.musicPlaying);
    EXPECT_TRUE(audio.musicLoop);
}

TEST_F(HubStart, EveryLoadOfTheMainSceneRebuildsTheEffectsAndSetsTheMusicVolume) {
    AddMusicObject();
    StartApp();
    ASSERT_NE(world().Find("AudioSource"), nullptr);
    EXPECT_EQ(audio.musicVolume, 0.5f);

    // As after deleting all videos: the main scene is built anew.
    audio.SetMusicVolume(1.0f);
    world().LoadScene("Rhyme");
    EXPECT_NE(world().Find("AudioSource"), nullptr);
    EXPECT_EQ(audio.musicVolume, 0.5f);
    EXPECT_TRUE(audio.musicPlaying);
}

TEST_F(HubStart, EveryLoadOfTheMainSceneRelaysInOrder) {
    StartApp();
    std::vector<std::string> calls;
    // The handlers are added after StartApp, so the first load of the main scene is not recorded.
    SceneDelegates::onMainSceneLoaded += [&] { calls.push_back("onMainSceneLoaded"); };
    SceneDelegates::MainScene += [&] { calls.push_back("MainScene"); };
    world().RegisterScene("Other", [](engine::Scene&) {});

    world().LoadScene("Rhyme");
    // Loading another scene must add no calls, which leaves exactly two pairs in the list.
    world().LoadScene("Other");
    EXPECT_EQ(SceneDelegates::currentScene->name(), "Other");
    world().LoadScene("Rhyme");
    EXPECT_EQ(calls,
              (std::vector<std::string>{"onMainSceneLoaded", "MainScene", "onMainSceneLoaded", "MainScene"}));
}

TEST_F(HubStart, TheDialogManagerIsHeldOnlyWhileItLives) {
    Master& hub = StartApp();
    EXPECT_EQ(hub.dialogs(), nullptr);
    hub.InitDialogs<ui::dialogs::Dialogs>();
    ASSERT_NE(hub.dialogs(), nullptr);
    EXPECT_EQ(dynamic_cast<ui::dialogs::Dialogs*>(hub.dialogs())->gameObject().name, "Dialogs");
    world().LoadScene("Rhyme");  // the manager went with the scene
    EXPECT_EQ(hub.dialogs(), nullptr);
}

}  // namespace
