#include "platform/ui/VideoImage.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "platform/ui/DrawPass.h"
#include "support/PlatformFixture.h"
#include "support/ScriptedVideoPlayback.h"

namespace {

// Records draws. Its streaming textures keep their pixels in memory, and a draw of one
// whose picture is newer than its pixels copies the picture in first, as an output that
// cannot draw it straight does; with `takesPictures` off no draw takes it (a hidden one).
class StreamingRecorder : public gui::Renderer {
public:
    struct Texture : gui::StreamingTexture {
        int w, h;
        std::vector<uint8_t> pixels;
        uint64_t copied = 0;
        Texture(int w, int h, Source source)
            : StreamingTexture(std::move(source)), w(w), h(h), pixels(static_cast<size_t>(w * h * 4)) {}
        int Width() const override { return w; }
        int Height() const override { return h; }
        void Refresh() const override {
            auto* self = const_cast<Texture*>(this);
            DrawPicture(self->pixels.data(), w, h, static_cast<size_t>(w * 4), services::PixelLayout::RGBX);
            self->copied = Revision();
        }
    };
    bool takesPictures = true;
    std::vector<engine::Rect> textureDraws, fills;
    Texture* lastTexture = nullptr;

    std::unique_ptr<gui::Texture> CreateTexture(const gui::ImageData& image, gui::PixelsAgain) override {
        return std::make_unique<Texture>(image.width, image.height, nullptr);
    }
    std::unique_ptr<gui::StreamingTexture> CreateStreamingTexture(
        int width, int height, gui::StreamingTexture::Source source) override {
        auto texture = std::make_unique<Texture>(width, height, std::move(source));
        lastTexture = texture.get();
        return texture;
    }
    std::unique_ptr<gui::Texture> RenderText(const std::string&, const gui::TextStyle&, int) override {
        return nullptr;
    }
    void Clear(engine::Color) override {}
    void DrawTexture(const gui::Texture& texture, engine::Rect, engine::Rect target, engine::Color,
                     float) override {
        const auto* streaming = dynamic_cast<const Texture*>(&texture);
        if (streaming && takesPictures && streaming->copied != streaming->Revision()) streaming->Refresh();
        textureDraws.push_back(target);
    }
    void DrawTextureRadial(const gui::Texture&, engine::Rect, engine::Color, float) override {}
    void FillRect(engine::Rect rect, engine::Color, float) override { fills.push_back(rect); }
    void PushClip(engine::Rect) override {}
    void PopClip() override {}
    void Present() override {}
    services::ErrorOr<> SaveScreenshot(const std::string&) override {
        return services::Fail("no screenshots");
    }
    engine::Vec2 ToReference(engine::Vec2 p) const override { return p; }
};

class VideoImageTest : public support::PlatformTest {
protected:
    void SetUp() override {
        platform.video = &factory;
        engine::SceneObject& object = world().CreateObject("Video");
        object.transform.Stretch();
        image = &object.AddComponent<gui::VideoImage>();
        RunFrames(1);
        video = factory.last;
    }
    void Frame() {
        RunFrames(1);
        renderer.textureDraws.clear();
        renderer.fills.clear();
        gui::DrawWorld(world(), renderer);
    }

    support::ScriptedVideoPlaybackFactory factory;
    support::ScriptedVideoPlayback* video = nullptr;
    gui::VideoImage* image = nullptr;
    StreamingRecorder renderer;
};

TEST_F(VideoImageTest, DrawsThePictureLetterboxedAndAsksOnlyForNewPictures) {
    ASSERT_NE(video, nullptr);
    Frame();
    // Nothing decoded yet and no still to show: nothing is drawn, not even black.
    EXPECT_TRUE(renderer.textureDraws.empty());
    EXPECT_TRUE(renderer.fills.empty());
    // A still of what is coming shows until the first picture.
    gui::ImageData still{32, 24, std::make_unique<uint8_t[]>(32 * 24 * 4)};
    image->placeholder = std::make_shared<gui::Sprite>("still", std::move(still));
    Frame();
    EXPECT_EQ(renderer.textureDraws, std::vector<engine::Rect>{(engine::Rect{160, 0, 960, 720})});
    EXPECT_FALSE(image->hasPicture());

    video->size = {64, 48};  // 4:3 inside the 16:9 canvas
    video->QueueFrame(10, 20, 30);
    Frame();
    ASSERT_NE(renderer.lastTexture, nullptr);
    EXPECT_EQ(renderer.lastTexture->w, 64);
    EXPECT_EQ(renderer.lastTexture->pixels[0], 10);
    EXPECT_EQ(renderer.lastTexture->pixels[2], 30);
    ASSERT_EQ(renderer.textureDraws.size(), 1u);
    EXPECT_EQ(renderer.textureDraws[0], (engine::Rect{160, 0, 960, 720}));
    EXPECT_EQ(renderer.fills.size(), 2u);  // the bars left and right
    EXPECT_TRUE(image->hasPicture());
    image->barColor = {0, 0, 0, 0};  // clear bars: the backdrop behind shows
    video->QueueFrame(10, 20, 30);
    Frame();
    EXPECT_TRUE(renderer.fills.empty());

    // No new picture: the kept one is drawn again and the playback is not asked.
    Frame();
    Frame();
    EXPECT_EQ(video->renders, 2);
    EXPECT_EQ(renderer.textureDraws.size(), 1u);
    EXPECT_EQ(image->framesShown(), 2u);
}

TEST_F(VideoImageTest, FirstPictureBeforeItsSizeIsKnownShowsAtTheViewsSize) {
    // Drawn at once, at the size it is shown, though the playback cannot tell its size yet.
    video->QueueFrame(10, 20, 30);
    Frame();
    ASSERT_NE(renderer.lastTexture, nullptr);
    EXPECT_EQ(renderer.lastTexture->w, 1280);
    EXPECT_EQ(renderer.lastTexture->h, 720);
    EXPECT_TRUE(image->hasPicture());
    EXPECT_EQ(image->framesShown(), 1u);
    // Once the size is known the same picture is drawn again at its own size.
    video->size = {64, 48};
    Frame();
    EXPECT_EQ(renderer.lastTexture->w, 64);
    EXPECT_EQ(renderer.lastTexture->pixels[2], 30);
    EXPECT_EQ(video->renders, 2);
    EXPECT_EQ(image->framesShown(), 1u);
    // The next file's size is unknown again: nothing of this one shows until its picture.
    video->size = {};
    Frame();
    EXPECT_FALSE(image->hasPicture());
    EXPECT_TRUE(renderer.textureDraws.empty());
}

TEST_F(VideoImageTest, PictureNoDrawTookIsTakenOnTheNextFrame) {
    // The playback waits for its pictures to be taken: one behind an opaque cover must be too.
    renderer.takesPictures = false;
    video->size = {64, 48};
    video->QueueFrame(10, 20, 30);
    Frame();
    EXPECT_EQ(video->renders, 0);
    Frame();
    EXPECT_EQ(video->renders, 1);
    EXPECT_EQ(renderer.lastTexture->pixels[0], 10);
    EXPECT_EQ(image->framesShown(), 1u);
}

TEST_F(VideoImageTest, RelaysEventsInOrderFromUpdate) {
    std::vector<services::VideoEventKind> seen;
    image->events.Add([&](const services::VideoEvent& e) { seen.push_back(e.kind); });
    video->Push(services::VideoEventKind::Started);
    video->Push(services::VideoEventKind::FirstFrameReady);
    EXPECT_TRUE(seen.empty());
    RunFrames(1);
    EXPECT_EQ(seen,
              (std::vector{services::VideoEventKind::Started, services::VideoEventKind::FirstFrameReady}));
}

TEST(VideoImageWithoutBackend, DrawsNothingAndDoesNothingElse) {
    support::PlatformFixture fixture;  // no video factory installed
    engine::SceneObject& object = fixture.world().CreateObject("Video");
    auto& image = object.AddComponent<gui::VideoImage>();
    fixture.RunFrames(2);
    EXPECT_EQ(image.playback(), nullptr);
    StreamingRecorder renderer;
    gui::DrawWorld(fixture.world(), renderer);
    EXPECT_TRUE(renderer.textureDraws.empty());
}

}  // namespace
