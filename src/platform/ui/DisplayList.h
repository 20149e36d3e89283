// What one frame draws, kept as a list of commands instead of drawn at once: the draw
// pass records into a DisplayList (a Renderer that makes its textures with the output
// renderer and remembers every draw), the painter compares the list with the one last
// shown and replays it into the output only when they differ. Two lists are equal
// exactly when they draw the same texture revisions, shapes, colours and clips in the
// same places, so any visible change of activity, transform, sprite, colour, fill,
// text, animation, particle or video frame makes the frame differ. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/engine/RectTransform.h"
#include "platform/ui/Renderer.h"

namespace gui {

struct DrawCommand {
    enum class Kind : uint8_t { Texture, Radial, Fill, PushClip, PopClip };
    Kind kind = Kind::Fill;
    // Valid only during the frame that recorded it; comparisons use the revision.
    const Texture* texture = nullptr;
    uint64_t revision = 0;
    engine::Rect source;
    engine::Rect target;  // the clip rectangle for PushClip
    engine::Color color;
    float value = 0;  // rotation in degrees, fill amount or corner radius

    friend bool operator==(const DrawCommand& a, const DrawCommand& b) {
        return a.kind == b.kind && a.revision == b.revision && a.source == b.source && a.target == b.target &&
               a.color == b.color && a.value == b.value;
    }
};

class DisplayList : public Renderer {
public:
    // Textures and text are made by `output`; nothing is drawn into it while recording.
    explicit DisplayList(Renderer& output) : _output(output) {}

    const std::vector<DrawCommand>& commands() const { return _commands; }
    // Hands the recorded commands over and starts an empty list in `spare`'s storage, so
    // that a caller who hands back the list it is done with records without allocating.
    std::vector<DrawCommand> Take(std::vector<DrawCommand> spare = {});

    std::unique_ptr<Texture> CreateTexture(const ImageData& image, PixelsAgain again) override;
    std::unique_ptr<StreamingTexture> CreateStreamingTexture(int width, int height,
                                                             StreamingTexture::Source source) override;
    std::unique_ptr<Texture> RenderText(const std::string& text, const TextStyle& style,
                                        int wrapWidth) override;
    // Starts the recording anew; the colour is the painter's business.
    void Clear(engine::Color color) override;
    void DrawTexture(const Texture& texture, engine::Rect source, engine::Rect target, engine::Color tint,
                     float degrees = 0) override;
    void DrawTextureRadial(const Texture& texture, engine::Rect target, engine::Color tint,
                           float fill) override;
    void FillRect(engine::Rect rect, engine::Color color, float cornerRadius = 0) override;
    void PushClip(engine::Rect rect) override;
    void PopClip() override;
    void Present() override {}
    services::ErrorOr<> SaveScreenshot(const std::string& path) override {
        return _output.SaveScreenshot(path);
    }
    engine::Vec2 ToReference(engine::Vec2 outputPoint) const override {
        return _output.ToReference(outputPoint);
    }

private:
    Renderer& _output;
    std::vector<DrawCommand> _commands;
};

// Draws `commands` into `output` in order. With `cull`, a draw that later opaque draws
// hide completely is left out (see Occlusion.h).
void Replay(const std::vector<DrawCommand>& commands, Renderer& output, bool cull,
            engine::Vec2 canvasSize = {engine::REFERENCE_WIDTH, engine::REFERENCE_HEIGHT});

}  // namespace gui
