/*
 * Draw calls append records to one vector, and Replay turns those records back into calls on
 * another renderer. Calls that make textures or text go straight to the output renderer, so
 * recording holds up no creation. Recording and Replay share one reading of the record: `value`
 * carries degrees, fill amount or corner radius depending on the kind, and `target` also carries a
 * clip rectangle, so both must change together.
 */
#include "platform/ui/DisplayList.h"

#include <utility>

#include "platform/ui/Occlusion.h"

namespace gui {

std::vector<DrawCommand> DisplayList::Take(std::vector<DrawCommand> spare) {
    // Emptied before the swap, or an older frame's commands would head the next recording; clear()
    // leaves the capacity in place for reuse.
    spare.clear();
    return std::exchange(_commands, std::move(spare));
}

std::unique_ptr<Texture> DisplayList::CreateTexture(const ImageData& image, PixelsAgain again) {
    return _output.CreateTexture(image, std::move(again));
}

std::unique_ptr<StreamingTexture> DisplayList::CreateStreamingTexture(int width, int height,
                                                                      StreamingTexture::Source source) {
    return _output.CreateStreamingTexture(width, height, std::move(source));
}

std::unique_ptr<Texture> DisplayList::RenderText(const std::string& text, const TextStyle& style,
                                                 int wrapWidth) {
    return _output.RenderText(text, style, wrapWidth);
}

void DisplayList::Clear(engine::Color) { _commands.clear(); }

void DisplayList::DrawTexture(const Texture& texture, engine::Rect source, engine::Rect target,
                              engine::Color tint, float degrees) {
    // The revision is copied now, so that comparing this command in a later frame never has to
    // follow the texture pointer.
    _commands.push_back(
        {DrawCommand::Kind::Texture, &texture, texture.Revision(), source, target, tint, degrees});
}

void DisplayList::DrawTextureRadial(const Texture& texture, engine::Rect target, engine::Color tint,
                                    float fill) {
    _commands.push_back({DrawCommand::Kind::Radial, &texture, texture.Revision(), {}, target, tint, fill});
}

void DisplayList::FillRect(engine::Rect rect, engine::Color color, float cornerRadius) {
    _commands.push_back({DrawCommand::Kind::Fill, nullptr, 0, {}, rect, color, cornerRadius});
}

void DisplayList::PushClip(engine::Rect rect) {
    _commands.push_back({DrawCommand::Kind::PushClip, nullptr, 0, {}, rect, {}, 0});
}

void DisplayList::PopClip() { _commands.push_back({DrawCommand::Kind::PopClip, nullptr, 0, {}, {}, {}, 0}); }

void Replay(const std::vector<DrawCommand>& commands, Renderer& output, bool cull, engine::Vec2 canvasSize) {
    // One flag per command, at the same index; without culling all are false and everything is
    // replayed.
    const std::vector<bool> hidden =
        cull ? HiddenCommands(commands, canvasSize) : std::vector<bool>(commands.size());
    for (size_t i = 0; i < commands.size(); ++i) {
        const DrawCommand& c = commands[i];
        if (hidden[i]) continue;
        switch (c.kind) {
            case DrawCommand::Kind::Texture:
                // Follows the recorded pointer, so the textures must still be alive when the list
                // is replayed.
                output.DrawTexture(*c.texture, c.source, c.target, c.color, c.value);
                break;
            case DrawCommand::Kind::Radial:
                output.DrawTextureRadial(*c.texture, c.target, c.color, c.value);
                break;
            case DrawCommand::Kind::Fill:
                output.FillRect(c.target, c.color, c.value);
                break;
            case DrawCommand::Kind::PushClip:
                output.PushClip(c.target);
                break;
            case DrawCommand::Kind::PopClip:
                output.PopClip();
                break;
        }
    }
}

}  // namespace gui
