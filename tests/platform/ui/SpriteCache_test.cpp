#include "platform/ui/SpriteCache.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <fstream>
#include <map>
#include <mutex>
#include <thread>

#include "RecordingRenderer.h"
#include "platform/backends/sdl/SdlImageCodec.h"
#include "support/LogCapture.h"
#include "support/TempFolder.h"

namespace {

void WritePng(const std::filesystem::path& path, int width, int height) {
    gui::ImageData image;
    image.width = width;
    image.height = height;
    // Four bytes per pixel, and make_unique sets them to zero, so the image is valid without being
    // painted.
    image.pixels = std::make_unique<uint8_t[]>(static_cast<size_t>(width) * height * 4);
    auto bytes = gui::EncodePng(image);
    // A failed ASSERT leaves this helper but not the calling test, which would go on without the
    // file.
    ASSERT_FALSE(bytes.empty());
    std::filesystem::create_directories(path.parent_path());
    // The stream is a temporary, so the file is flushed and closed when the statement ends and is
    // complete before a cache opens it.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

class SpriteCacheTest : public ::testing::Test {
protected:
    // The order of these members matters: the bundle needs the folder's path and the cache needs
    // the bundle. Destruction runs in reverse, so the folder outlives both.
    support::TempFolder folder;
    services::ResourceBundle bundle{folder.path()};
    gui::SpriteCache cache{bundle, gui::DecodeImageFile};
};

TEST_F(SpriteCacheTest, SamePathSharesOneCopyWhileHeld) {
    WritePng(folder.path() / "thumbs/star.png", 4, 3);
    // The sprite stays held in this variable while the second load runs, which is the condition
    // for getting the same object back.
    auto first = cache.Load("thumbs/star");
    auto second = cache.Load("thumbs/star");
    ASSERT_TRUE(first);
    EXPECT_EQ(first.get(), second.get());
    EXPECT_EQ(first->Width(), 4);
    EXPECT_EQ(first->Name(), "star");
}

TEST_F(SpriteCacheTest, LoadAllKeepsNameOrderAndSkipsOtherFiles) {
    // Written in reverse order of name, so that the order of creation cannot pass for sorting.
    WritePng(folder.path() / "anim/b.png", 1, 1);
    WritePng(folder.path() / "anim/a.png", 1, 1);
    std::ofstream(folder.path() / "anim/notes.txt") << "x";
    auto frames = cache.LoadAll("anim");
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[0]->Name(), "a");
    EXPECT_EQ(frames[1]->Name(), "b");
    EXPECT_TRUE(cache.LoadAll("missing").empty());
}

TEST_F(SpriteCacheTest, MissingAndUndecodableSpritesAreNullAndLoggedOnce) {
    std::ofstream(folder.path() / "broken.png") << "not a png";
    support::LogCapture log;
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(cache.Load("nowhere"), nullptr);
        EXPECT_EQ(cache.Load("broken"), nullptr);
        EXPECT_EQ(cache.Load("../escape"), nullptr);
    }
    // Nine loads over three bad paths leave three lines: a path is logged the first time and stays
    // quiet on the next two rounds.
    EXPECT_EQ(log.lines().size(), 3u);
}

TEST_F(SpriteCacheTest, WithAMeasureSpritesDecodeOnAWorkerThread) {
    WritePng(folder.path() / "thumbs/star.png", 4, 3);
    std::ofstream(folder.path() / "thumbs/cut.png", std::ios::binary)
        << std::string("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\0\x02\0\0\0\x02\x08\x06\0\0\0\0\0\0\0", 33);
    std::atomic<int> decodes = 0, onMainThread = 0;
    const std::thread::id main = std::this_thread::get_id();
    gui::SpriteCache lazy{bundle,
                          [&](const std::filesystem::path& path) {
                              ++decodes;
                              if (std::this_thread::get_id() == main) ++onMainThread;
                              return gui::DecodeImageFile(path);
                          },
                          gui::ReadImageFileSize};
    testing_ui::RecordingRenderer renderer;
    auto star = lazy.Load("thumbs/star");
    ASSERT_TRUE(star);
    EXPECT_EQ(star->Width(), 4);  // from the header, decoded or not
    EXPECT_EQ(star->Height(), 3);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(decodes, 0);  // loaded, not held: nothing decoded yet
    star->Hold();
    for (int waited = 0; decodes == 0 && waited < 10000; ++waited)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_NE(star->GetTexture(renderer), nullptr);
    star->GetTexture(renderer);
    EXPECT_EQ(decodes, 1);
    EXPECT_EQ(onMainThread, 0);

    // A header that promises an image over a body that is not one: a sprite that draws
    // nothing, logged when it is first drawn.
    support::LogCapture log;
    auto cut = lazy.Load("thumbs/cut");
    ASSERT_TRUE(cut);
    EXPECT_EQ(cut->GetTexture(renderer), nullptr);
    EXPECT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(lazy.Load("nothing"), nullptr);
}

// The worker busy with an earlier image: a sprite drawn now decodes on the drawing thread
// at once rather than waiting its turn.
TEST_F(SpriteCacheTest, ASpriteDrawnBeforeTheWorkerReachesItDecodesWhereItIsDrawn) {
    WritePng(folder.path() / "thumbs/slow.png", 2, 2);
    WritePng(folder.path() / "thumbs/star.png", 4, 3);
    std::mutex mutex;
    std::condition_variable released;
    bool release = false;
    std::atomic<int> onMainThread = 0;
    const std::thread::id main = std::this_thread::get_id();
    gui::SpriteCache lazy{bundle,
                          [&](const std::filesystem::path& path) {
                              if (path.stem() == "slow") {
                                  std::unique_lock lock(mutex);
                                  released.wait_for(lock, std::chrono::seconds(10), [&] { return release; });
                              }
                              if (std::this_thread::get_id() == main) ++onMainThread;
                              return gui::DecodeImageFile(path);
                          },
                          gui::ReadImageFileSize};
    testing_ui::RecordingRenderer renderer;
    auto slow = lazy.Load("thumbs/slow");
    auto star = lazy.Load("thumbs/star");
    ASSERT_TRUE(slow && star);
    slow->Hold();
    star->Hold();
    EXPECT_NE(star->GetTexture(renderer), nullptr);
    EXPECT_EQ(onMainThread, 1);
    {
        std::lock_guard lock(mutex);
        release = true;
    }
    released.notify_all();
    EXPECT_NE(slow->GetTexture(renderer), nullptr);
}

// A large picture held just before it is first shown says it is being decoded until the
// worker has it, so that its holder can show it once it is ready instead of waiting for it.
TEST_F(SpriteCacheTest, AHeldSpriteIsDecodingUntilTheWorkerHasIt) {
    WritePng(folder.path() / "thumbs/slow.png", 2, 2);
    std::mutex mutex;
    std::condition_variable released;
    bool release = false;
    std::atomic<int> onMainThread = 0;
    const std::thread::id main = std::this_thread::get_id();
    gui::SpriteCache lazy{bundle,
                          [&](const std::filesystem::path& path) {
                              {
                                  std::unique_lock lock(mutex);
                                  released.wait_for(lock, std::chrono::seconds(10), [&] { return release; });
                              }
                              if (std::this_thread::get_id() == main) ++onMainThread;
                              return gui::DecodeImageFile(path);
                          },
                          gui::ReadImageFileSize};
    testing_ui::RecordingRenderer renderer;
    auto slow = lazy.Load("thumbs/slow");
    ASSERT_TRUE(slow);
    EXPECT_FALSE(slow->decoding());  // not asked for yet: a draw would decode it there
    slow->Hold();
    EXPECT_TRUE(slow->decoding());
    {
        std::lock_guard lock(mutex);
        release = true;
    }
    released.notify_all();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (slow->decoding() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_FALSE(slow->decoding());
    EXPECT_NE(slow->GetTexture(renderer), nullptr);
    EXPECT_EQ(onMainThread, 0);
    EXPECT_FALSE(slow->decoding());  // resident now
}

// A picture read from a file is kept once: its pixels go once the texture has them, the
// last holder to let go takes the texture along, and the next draw reads the file again.
TEST_F(SpriteCacheTest, AFileSpriteKeepsOnlyItsTextureAndReadsItsFileAgainOnceLetGo) {
    WritePng(folder.path() / "thumbs/star.png", 4, 3);
    std::atomic<int> decodes = 0;
    gui::SpriteCache lazy{bundle,
                          [&](const std::filesystem::path& path) {
                              ++decodes;
                              return gui::DecodeImageFile(path);
                          },
                          gui::ReadImageFileSize};
    testing_ui::RecordingRenderer renderer, other;
    auto star = lazy.Load("thumbs/star");
    ASSERT_TRUE(star);
    star->Hold();
    star->Hold();
    ASSERT_NE(star->GetTexture(renderer), nullptr);
    EXPECT_EQ(decodes, 1);
    ASSERT_NE(star->GetTexture(other), nullptr);  // the pixels went with the first upload
    EXPECT_EQ(decodes, 2);
    star->LetGo();
    EXPECT_TRUE(star->resident());  // one holder left
    star->LetGo();
    EXPECT_FALSE(star->resident());
    star->LetGo();  // more letting go than holding changes nothing
    ASSERT_NE(star->GetTexture(renderer), nullptr);
    EXPECT_EQ(decodes, 3);
    EXPECT_EQ(star->Width(), 4);

    // A sprite made from pixels cannot read them again: it keeps them.
    gui::ImageData image;
    image.width = image.height = 2;
    image.pixels = std::make_unique<uint8_t[]>(16);
    const gui::Sprite painted("painted", std::move(image));
    painted.Hold();
    painted.LetGo();
    EXPECT_NE(painted.GetTexture(renderer), nullptr);
    EXPECT_NE(painted.GetTexture(other), nullptr);
}

// A texture that let its pixels go has them again from its sprite: the file read anew, or a
// copy of the pixels a sprite made from pixels keeps.
TEST_F(SpriteCacheTest, ATextureHasItsPixelsAgainFromItsSprite) {
    WritePng(folder.path() / "thumbs/star.png", 4, 3);
    int decodes = 0;
    gui::SpriteCache lazy{bundle,
                          [&](const std::filesystem::path& path) {
                              ++decodes;
                              return gui::DecodeImageFile(path);
                          },
                          gui::ReadImageFileSize};
    testing_ui::RecordingRenderer renderer;
    auto star = lazy.Load("thumbs/star");
    ASSERT_TRUE(star);
    ASSERT_NE(star->GetTexture(renderer), nullptr);
    ASSERT_TRUE(renderer.lastAgain);
    const std::optional<gui::ImageData> again = renderer.lastAgain();
    ASSERT_TRUE(again);
    EXPECT_EQ(decodes, 2);
    EXPECT_EQ(again->width, 4);
    EXPECT_EQ(again->height, 3);

    gui::ImageData image;
    image.width = image.height = 2;
    image.pixels = std::make_unique<uint8_t[]>(16);
    image.pixels[5] = 77;
    const gui::Sprite painted("painted", std::move(image));
    ASSERT_NE(painted.GetTexture(renderer), nullptr);
    const std::optional<gui::ImageData> copy = renderer.lastAgain();
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->width, 2);
    EXPECT_EQ(copy->pixels[5], 77);
}

// Held and let go while the worker is busy: the worker passes it by, nothing is decoded.
TEST_F(SpriteCacheTest, ASpriteLetGoBeforeTheWorkerReachesItIsNeverDecoded) {
    for (const char* name : {"slow", "dropped", "after"})
        WritePng(folder.path() / "thumbs" / (std::string(name) + ".png"), 2, 2);
    std::mutex mutex;
    std::condition_variable changed;
    bool release = false;
    std::map<std::string, int> decodes;
    gui::SpriteCache lazy{bundle,
                          [&](const std::filesystem::path& path) {
                              std::unique_lock lock(mutex);
                              if (path.stem() == "slow")
                                  changed.wait_for(lock, std::chrono::seconds(10), [&] { return release; });
                              ++decodes[path.stem().string()];
                              changed.notify_all();
                              return gui::DecodeImageFile(path);
                          },
                          gui::ReadImageFileSize};
    auto slow = lazy.Load("thumbs/slow"), dropped = lazy.Load("thumbs/dropped"),
         after = lazy.Load("thumbs/after");
    slow->Hold();
    dropped->Hold();
    after->Hold();
    dropped->LetGo();
    std::unique_lock lock(mutex);
    release = true;
    changed.notify_all();
    EXPECT_TRUE(changed.wait_for(lock, std::chrono::seconds(30), [&] { return decodes["after"] == 1; }));
    EXPECT_EQ(decodes["slow"], 1);
    EXPECT_EQ(decodes["dropped"], 0);
}

}  // namespace
