/*
 * Fetches lists of images from test servers and file URLs, and checks which callback answers, how
 * often and in what order. The fixture writes PNGs of widths 1, 2 and 3, so the widths collected
 * on completion show the order of the results. Run starts a batch on a component, waits for an
 * answer and then runs a few more frames to catch a second one. Tests that look before the first
 * frame, leave callbacks out or destroy the component start the coroutine themselves. The loader
 * tests at the end need no frames, as its calls answer in their return value.
 */
#include "files/BatchDownload.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "files/Loader.h"
#include "platform/engine/World.h"
#include "promo/PromoTestSupport.h"
#include "support/LogCapture.h"
#include "support/TestServers.h"

namespace {

using promo_test::FileUrl;
using promo_test::WritePng;

// Adds nothing of its own: it is there to carry the coroutines, and a batch ends when it is
// destroyed.
struct Owner : engine::Component {};

class BatchDownloadTest : public support::PlatformTest {
protected:
    BatchDownloadTest() {
        platform.http = &http;
        root = dataFolder() / "served";
        WritePng(root / "one.png", 1, 1);
        WritePng(root / "two.png", 2, 2);
        WritePng(root / "three.png", 3, 3);
        // Named like an image but holding text, so only its content can give it away.
        promo_test::WriteBytes(root / "text.png", "this is not an image");
    }

    // Adds to completes, widths and errors without clearing them. A test that calls it more than
    // once has to reset the counts first.
    void Run(std::vector<std::string> urls, files::BatchDownload::ProgressCallback progress = nullptr) {
        owner.StartCoroutine(files::BatchDownload(std::move(urls), &http, &images)
                                 .Download(
                                     std::move(progress),
                                     [this](std::vector<files::EncodedImage> images) {
                                         ++completes;
                                         for (const auto& image : images)
                                             widths.push_back(image.Decode().width);
                                     },
                                     [this](const std::string& message) { errors.push_back(message); }));
        // Either answer ends the wait, so a batch that fails where a result was expected still
        // gets to the test's own checks.
        promo_test::RunUntil(*this, [this] { return completes + errors.size() > 0; });
        RunFrames(5);  // nothing more may arrive
    }

    promo_test::RoutedHttp http;
    std::filesystem::path root;
    Owner& owner = world().CreateObject("Owner").AddComponent<Owner>();
    int completes = 0;
    std::vector<int> widths;
    std::vector<std::string> errors;
};

TEST_F(BatchDownloadTest, ResultsComeInUrlOrderEvenWhenALaterRequestFinishesFirst) {
    support::FaultServer server(root);
    // The first image is held back by 400 ms while the other two can finish. Collected in order of
    // arrival the widths would end in 1; collected by place in the list they are 1, 2, 3.
    Run({server.Url("/delay/one.png?ms=400"), server.Url("/files/two.png"), FileUrl(root / "three.png")});
    EXPECT_EQ(completes, 1);
    EXPECT_EQ(widths, (std::vector<int>{1, 2, 3}));
    EXPECT_TRUE(errors.empty());
}

TEST_F(BatchDownloadTest, AllRequestsAreSentAtOnce) {
    support::FaultServer server(root);
    owner.StartCoroutine(
        files::BatchDownload({server.Url("/delay/one.png"), server.Url("/files/two.png")}, &http, &images)
            .Download(nullptr, nullptr, nullptr));
    // Starting the coroutine runs it up to its first wait, so both requests are already out.
    // Sending the second only after the first had finished would show one here.
    EXPECT_EQ(http.requested.size(), 2u);  // before any frame ran
}

TEST_F(BatchDownloadTest, TheFirstFailureEndsTheBatchWithOneErrorAndNoComplete) {
    support::FaultServer server(root);
    const struct {
        const char* name;
        std::string failing;
    } cases[] = {
        {"error status", server.Url("/status/404")},
        {"missing file", FileUrl(root / "absent.png")},
        {"not an image", FileUrl(root / "text.png")},
        {"connection cut", server.Url("/reset?n=5000")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Run waits until these add up to more than zero, so an answer left from the case before
        // would satisfy it at once.
        completes = 0;
        errors.clear();
        support::LogCapture log;
        // The bad URL stands between an image that loads and one delayed by 200 ms: neither the
        // good result before it nor the slower request after it may bring a complete or a second
        // error.
        Run({FileUrl(root / "one.png"), c.failing, server.Url("/delay/three.png?ms=200")});
        EXPECT_EQ(completes, 0);
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_FALSE(errors[0].empty());
        const auto lines = log.lines();
        // The wording differs from case to case, so only the shape is fixed: the URL, then the
        // very text the error callback got.
        EXPECT_NE(std::find(lines.begin(), lines.end(), "[download] " + c.failing + " error: " + errors[0]),
                  lines.end());
    }
}

TEST_F(BatchDownloadTest, ABodyOverTheSizeLimitIsRefused) {
    support::FaultServer server;
    // One byte past the limit, the smallest body that is over it.
    Run({server.Url("/bytes?n=" + std::to_string(files::Loader::MAX_IMAGE_BYTES + 1))});
    EXPECT_EQ(completes, 0);
    EXPECT_EQ(errors.size(), 1u);
}

TEST_F(BatchDownloadTest, AnEmptyListCompletesOnTheNextFrame) {
    // The callback adds 1 for an empty result and 100 for any other, so a final count of 1 shows
    // both that it ran once and that it brought no images.
    owner.StartCoroutine(
        files::BatchDownload({}, &http, &images)
            .Download(
                nullptr,
                [this](std::vector<files::EncodedImage> images) { completes += images.empty() ? 1 : 100; },
                nullptr));
    EXPECT_EQ(completes, 0);  // never inside the start
    RunFrames(1);
    EXPECT_EQ(completes, 1);
}

TEST_F(BatchDownloadTest, ProgressRisesWhileTheImageWaitedForArrives) {
    support::FaultServer server(root);
    std::vector<float> values;
    // The trickled body takes over half a second.
    Run({server.Url("/trickle?n=300&every=2"), FileUrl(root / "two.png")},
        [&](float p) { values.push_back(p); });
    ASSERT_GE(values.size(), 3u);
    // Equal neighbours count as sorted, which allows for frames that bring nothing new; the next
    // line asks that progress really moved.
    EXPECT_TRUE(std::is_sorted(values.begin(), values.end()));
    EXPECT_GT(values.back(), values.front());
    EXPECT_LE(values.back(), 1.0f);
    // The pattern bytes are no image: the batch fails on the first slot.
    EXPECT_EQ(errors, std::vector<std::string>{"not an image"});
}

TEST_F(BatchDownloadTest, WithoutACodecNothingCountsAsAnImage) {
    // The file is a good PNG, so the null codec alone makes this fail.
    owner.StartCoroutine(files::BatchDownload({FileUrl(root / "one.png")}, &http, nullptr)
                             .Download(
                                 nullptr, [this](std::vector<files::EncodedImage>) { ++completes; },
                                 [this](const std::string& e) { errors.push_back(e); }));
    RunFrames(2);
    EXPECT_EQ(completes, 0);
    EXPECT_EQ(errors, std::vector<std::string>{"no image codec"});
}

TEST_F(BatchDownloadTest, StoppingTheOwnerDropsTheCallbacks) {
    support::FaultServer server(root);
    owner.StartCoroutine(files::BatchDownload({server.Url("/delay/one.png?ms=100")}, &http, &images)
                             .Download(
                                 nullptr, [this](std::vector<files::EncodedImage>) { ++completes; },
                                 [this](const std::string& e) { errors.push_back(e); }));
    // The request is still held back when its owner goes, and the second that follows leaves time
    // for the answer to arrive. The fixture the callbacks would write to is still there, so a late
    // call would show in the counts.
    world().Destroy(owner.gameObject());
    RunFor(1.0);
    EXPECT_EQ(completes, 0);
    EXPECT_TRUE(errors.empty());
}

class LoaderTest : public support::PlatformTest {
protected:
    LoaderTest() { platform.http = &http; }
    promo_test::RoutedHttp http;
};

TEST_F(LoaderTest, LoadTextTellsAMissingFileFromAnEmptyOne) {
    const auto empty = dataFolder() / "empty.json";
    promo_test::WriteBytes(empty, "");
    promo_test::WriteBytes(dataFolder() / "some.json", "{\"a\": 1}");
    // No value means there is no file to read, an empty string means a file without bytes. A
    // caller that tests only for empty text would mix the two up.
    EXPECT_EQ(files::Loader::LoadText((dataFolder() / "absent.json").string()), std::nullopt);
    EXPECT_EQ(files::Loader::LoadText(dataFolder().string()), std::nullopt);  // a folder is no file
    EXPECT_EQ(files::Loader::LoadText(empty.string()), std::optional<std::string>(""));
    EXPECT_EQ(files::Loader::LoadText((dataFolder() / "some.json").string()),
              std::optional<std::string>("{\"a\": 1}"));
}

TEST_F(LoaderTest, LoadTextureYieldsTheImageOrAnEmptyOne) {
    WritePng(dataFolder() / "ok.png", 4, 3);
    // Begins like a PNG, so a look at the first four bytes would let it through; only decoding
    // finds that there is no image.
    promo_test::WriteBytes(dataFolder() / "bad.png", "\x89PNG but not really");
    const gui::ImageData ok =
        files::Loader::LoadTexture(FileUrl(dataFolder() / "ok.png"), platform.http, platform.images);
    // The same file that loads with a codec gives an image of width 0 without one.
    EXPECT_EQ(files::Loader::LoadTexture(FileUrl(dataFolder() / "ok.png"), platform.http, nullptr).width, 0);
    EXPECT_EQ(ok.width, 4);
    EXPECT_EQ(ok.height, 3);
    EXPECT_EQ(
        files::Loader::LoadTexture(FileUrl(dataFolder() / "bad.png"), platform.http, platform.images).width,
        0);
    EXPECT_EQ(files::Loader::LoadTexture(FileUrl(dataFolder() / "absent.png"), platform.http, platform.images)
                  .width,
              0);
}

}  // namespace
