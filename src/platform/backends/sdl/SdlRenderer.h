// gui::Renderer over an SDL_Renderer: a window's accelerated renderer or a software
// renderer on an offscreen surface. Canvas coordinates are scaled uniformly onto the
// whole output (CanvasScaling): the canvas takes the output's shape.
// Owns the SDL_Renderer. Main thread only.
#pragma once

#include <SDL.h>

#include <memory>
#include <vector>

#include "platform/backends/sdl/CanvasScaling.h"
#include "platform/backends/sdl/FontCache.h"
#include "platform/backends/sdl/RoundedPanels.h"
#include "platform/backends/sdl/ShapeGeometry.h"
#include "platform/ui/Renderer.h"

namespace backends {

class SdlTexture;
class SdlStreamingTexture;

class SdlRenderer : public gui::Renderer {
public:
    // Takes ownership of `renderer`. `bundle` resolves font paths and may be null. A GPU's
    // window forgets its pixels once presented, so over one `keepFrame` draws into a texture
    // of the output's size that Present copies out and SaveScreenshot reads back; a software
    // renderer's surface keeps its pixels anyway. `offscreen` is the surface a software
    // renderer made by SDL_CreateSoftwareRenderer draws into (one on a window finds the
    // window's): video pictures are drawn straight into it where they can be, and video
    // textures take its pixel format, so that showing a frame needs no conversion.
    SdlRenderer(SDL_Renderer* renderer, const services::ResourceBundle* bundle, bool keepFrame = false,
                SDL_Surface* offscreen = nullptr);
    ~SdlRenderer() override;
    SdlRenderer(const SdlRenderer&) = delete;
    SdlRenderer& operator=(const SdlRenderer&) = delete;

    std::unique_ptr<gui::Texture> CreateTexture(const gui::ImageData& image,
                                                gui::PixelsAgain again = {}) override;
    std::unique_ptr<gui::StreamingTexture> CreateStreamingTexture(
        int width, int height, gui::StreamingTexture::Source source) override;
    std::unique_ptr<gui::Texture> RenderText(const std::string& text, const gui::TextStyle& style,
                                             int wrapWidth) override;

    void Clear(engine::Color color) override;
    void BeginCoveredFrame() override;
    // Positive `degrees` turn clockwise on screen.
    void DrawTexture(const gui::Texture& texture, engine::Rect source, engine::Rect target,
                     engine::Color tint, float degrees = 0) override;
    void DrawTextureRadial(const gui::Texture& texture, engine::Rect target, engine::Color tint,
                           float fill) override;
    void FillRect(engine::Rect rect, engine::Color color, float cornerRadius = 0) override;
    void PushClip(engine::Rect rect) override;
    void PopClip() override;
    void Present() override;
    // A software renderer on a window shows only the changed areas; any other presents all.
    void PresentChanged(const std::vector<engine::Rect>& changed) override;
    services::ErrorOr<> SaveScreenshot(const std::string& path) override;
    engine::Vec2 ToReference(engine::Vec2 outputPoint) const override;

    CanvasScaling Scaling() const;
    SDL_Renderer* Get() const { return _renderer; }

    // On (the default), what is drawn often and changes rarely is kept: rounded panels as
    // textures in their colour, and on a software renderer, sprites and text at the size
    // they are shown, and opaque textures are copied without blending, and video pictures
    // and the plain bodies of translucent panels are drawn straight into a software
    // output's pixels. Off, every draw is made from scratch.
    void SetSavings(bool on) { _savings = on; }

private:
    void ApplyClip();
    bool ClippedAway() const;
    // Points drawing at the kept frame, made anew when the output size changed.
    void TargetFrame();
    void DrawGeometry(SDL_Texture* texture, const std::vector<GeometryPoint>& triangles, engine::Color color);
    // The texture's pixels in `from` (null: all) at the whole-pixel size SDL would draw
    // `destination` at; null when no resizing is needed or no copy is kept for it.
    SDL_Texture* AtShownSize(const SdlTexture& texture, const SDL_Rect* from, const SDL_FRect& destination);
    void FillRoundedRect(engine::Rect rect, engine::Color color, float cornerRadius);
    // A video texture's newest picture: straight into the output's pixels where it lands
    // unclipped, untinted and unturned, else through the texture's own pixels.
    void DrawStreaming(const SdlStreamingTexture& texture, const SDL_Rect* from, const SDL_FRect& destination,
                       SDL_Color tint, float degrees);
    // Has the texture's source draw its picture into the output's pixels at `area`;
    // false when the output's pixels cannot take it there.
    bool DrawStraight(const SdlStreamingTexture& texture, const SDL_Rect& area);
    // Blends `color` at its alpha over `area` of the output's pixels, cut by the clip and the
    // output's edges, as SDL's copy of a plain panel piece would; false, having drawn
    // nothing, when the output's pixels cannot take it.
    bool BlendStraight(const SDL_Rect& area, SDL_Color color);
    // The pixels a software renderer draws into; null for any other, or while it draws
    // into a texture.
    SDL_Surface* OutputPixels() const;

    SDL_Renderer* _renderer;
    // Textures hold this weakly, so that they know when SDL has already freed them.
    std::shared_ptr<const void> _token;
    FontCache _fonts;
    std::vector<SDL_Rect> _clips;  // output pixels, each inside the one below it
    bool _keepFrame;
    // The window whose own pixels a software renderer draws into; null otherwise.
    SDL_Window* _pixelsWindow = nullptr;
    SDL_Surface* _offscreen;
    Uint32 _videoFormat;
    SDL_Texture* _frame = nullptr;
    bool _software = false;
    bool _savings = true;
    std::unique_ptr<RoundedPanels> _panels;
};

}  // namespace backends
