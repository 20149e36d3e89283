// A renderer that draws nothing and remembers every call, for checking what the draw
// pass asked for.
#pragma once

#include <string>
#include <vector>

#include "platform/ui/Renderer.h"

namespace testing_ui {

// One recorded call. Fields that a kind does not use stay empty or zero: a push has only its rect,
// and a pop nothing but its kind.
struct DrawCall {
    std::string kind;  // "texture", "radial", "fill", "push", "pop", "text"
    engine::Rect rect;
    engine::Color color;
    float value = 0;  // fill amount, corner radius or rotation
    std::string text;
    engine::Rect source;  // the part of the texture drawn; empty for all of it
};

// Stands in for a texture by its size, without pixels. The label holds the text for textures made
// by RenderText and stays empty for those from CreateTexture, which is how DrawTexture tells the
// two apart.
class FakeTexture : public gui::Texture {
public:
    FakeTexture(int w, int h, std::string label = {}) : w(w), h(h), label(std::move(label)) {}
    int Width() const override { return w; }
    int Height() const override { return h; }
    int w, h;
    std::string label;
};

// The lists and counters only grow, so a test that wants the calls of a single pass has to clear
// them or compare with earlier values. Streaming textures come back null and screenshots fail, so
// code run against this renderer must cope with both.
class RecordingRenderer : public gui::Renderer {
public:
    std::vector<DrawCall> calls;
    int texturesCreated = 0;
    int textsRendered = 0;
    std::vector<std::vector<engine::Rect>> presents;
    int clears = 0, coveredFrames = 0;

    gui::PixelsAgain lastAgain;  // how the last texture made would have its pixels again

    std::unique_ptr<gui::Texture> CreateTexture(const gui::ImageData& image,
                                                gui::PixelsAgain again) override {
        ++texturesCreated;
        // Kept without being called, so that a test can ask for the pixels later. The next
        // CreateTexture replaces it; RenderText leaves it alone.
        lastAgain = std::move(again);
        return std::make_unique<FakeTexture>(image.width, image.height);
    }
    std::unique_ptr<gui::StreamingTexture> CreateStreamingTexture(int, int,
                                                                  gui::StreamingTexture::Source) override {
        return nullptr;
    }
    std::unique_ptr<gui::Texture> RenderText(const std::string& text, const gui::TextStyle& style,
                                             int) override {
        ++textsRendered;
        // The width is made up from the byte count, half the style's size for each byte: 4 bytes
        // at size 20 give 40. A character of several bytes counts once for each of them.
        return std::make_unique<FakeTexture>(static_cast<int>(text.size()) * style.size / 2, style.size,
                                             text);
    }
    void Clear(engine::Color) override { ++clears; }
    void BeginCoveredFrame() override { ++coveredFrames; }
    void DrawTexture(const gui::Texture& texture, engine::Rect source, engine::Rect target,
                     engine::Color tint, float degrees) override {
        // A texture of another class gives null here and is recorded as "texture" with no text. A
        // text texture made from an empty string is also recorded as "texture".
        auto* fake = dynamic_cast<const FakeTexture*>(&texture);
        calls.push_back({fake && !fake->label.empty() ? "text" : "texture", target, tint, degrees,
                         fake ? fake->label : "", source});
    }
    void DrawTextureRadial(const gui::Texture&, engine::Rect target, engine::Color tint,
                           float fill) override {
        calls.push_back({"radial", target, tint, fill, "", {}});
    }
    void FillRect(engine::Rect rect, engine::Color color, float radius) override {
        calls.push_back({"fill", rect, color, radius, "", {}});
    }
    void PushClip(engine::Rect rect) override { calls.push_back({"push", rect, {}, 0, "", {}}); }
    void PopClip() override { calls.push_back({"pop", {}, {}, 0, "", {}}); }
    // Each present's changed areas; empty for a whole frame.
    void Present() override { presents.emplace_back(); }
    void PresentChanged(const std::vector<engine::Rect>& changed) override { presents.push_back(changed); }
    services::ErrorOr<> SaveScreenshot(const std::string&) override {
        return services::Fail("no screenshots");
    }
    // Window and reference positions are the same here, so tests can use one set of numbers for
    // both.
    engine::Vec2 ToReference(engine::Vec2 p) const override { return p; }

    std::vector<std::string> Kinds() const {
        std::vector<std::string> kinds;
        for (auto& c : calls) kinds.push_back(c.kind);
        return kinds;
    }
};

}  // namespace testing_ui
