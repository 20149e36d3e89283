#include "platform/backends/sdl/SdlRenderer.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <filesystem>
#include <span>

#include "platform/backends/sdl/ColorBlend.h"
#include "platform/backends/sdl/SdlImageCodec.h"
#include "platform/backends/sdl/SdlTexture.h"
#include "platform/backends/sdl/ShapedText.h"
#include "platform/services/AtomicFileWriter.h"

namespace backends {
namespace {

// Formats named by their bytes in memory, on either byte order.
#if SDL_BYTEORDER == SDL_BIG_ENDIAN
constexpr Uint32 RGBX_BYTES = SDL_PIXELFORMAT_RGBX8888, BGRX_BYTES = SDL_PIXELFORMAT_BGRX8888;
constexpr Uint32 XRGB_BYTES = SDL_PIXELFORMAT_XRGB8888, XBGR_BYTES = SDL_PIXELFORMAT_XBGR8888;
#else
// SDL names these packed formats from the highest byte down, and a little-endian machine stores
// the lowest byte first. XBGR8888 therefore lies in memory as R, G, B, X.
constexpr Uint32 RGBX_BYTES = SDL_PIXELFORMAT_XBGR8888, BGRX_BYTES = SDL_PIXELFORMAT_XRGB8888;
constexpr Uint32 XRGB_BYTES = SDL_PIXELFORMAT_BGRX8888, XBGR_BYTES = SDL_PIXELFORMAT_RGBX8888;
#endif

// The byte layout of a 32-bit format without alpha; RGBX for any other.
services::PixelLayout LayoutOf(Uint32 format) {
    switch (format) {
        case BGRX_BYTES:
            return services::PixelLayout::BGRX;
        case XRGB_BYTES:
            return services::PixelLayout::XRGB;
        case XBGR_BYTES:
            return services::PixelLayout::XBGR;
        default:
            return services::PixelLayout::RGBX;
    }
}

Uint8 ToByte(float component) { return Uint8(std::lround(std::clamp(component, 0.0f, 1.0f) * 255)); }

SDL_Color ToSdl(engine::Color color) {
    return {ToByte(color.r), ToByte(color.g), ToByte(color.b), ToByte(color.a)};
}

SDL_FRect ToSdl(engine::Rect rect) { return {rect.x, rect.y, rect.width, rect.height}; }

bool FullyOpaque(const gui::ImageData& image) {
    // Alpha is the fourth byte of each RGBA pixel; the scan stops at the first one below 255.
    const size_t count = size_t(image.width) * size_t(image.height);
    for (size_t i = 0; i < count; ++i)
        if (image.pixels[i * 4 + 3] != 255) return false;
    return true;
}

// The smallest whole-pixel rectangle covering `rect`.
SDL_Rect Covering(engine::Rect rect) {
    // Edges are rounded outwards, not the size: x 10.2 with width 5.5 runs from 10 to 16, so 6
    // pixels wide.
    int left = int(std::floor(rect.x)), top = int(std::floor(rect.y));
    int right = int(std::ceil(rect.x + rect.width)), bottom = int(std::ceil(rect.y + rect.height));
    return {left, top, std::max(right - left, 0), std::max(bottom - top, 0)};
}

SDL_Rect Intersect(const SDL_Rect& a, const SDL_Rect& b) {
    SDL_Rect result{0, 0, 0, 0};
    // Without overlap the result keeps a's corner but has no size, which SDL_RectEmpty recognises.
    if (!SDL_IntersectRect(&a, &b, &result)) return {a.x, a.y, 0, 0};
    return result;
}

}  // namespace

SdlRenderer::SdlRenderer(SDL_Renderer* renderer, const services::ResourceBundle* bundle, bool keepFrame,
                         SDL_Surface* offscreen)
    : _renderer(renderer),
      _token(std::make_shared<int>(0)),
      _fonts(bundle),
      _keepFrame(keepFrame),
      _offscreen(offscreen),
      _panels(std::make_unique<RoundedPanels>(renderer)) {
    SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_BLEND);
    SDL_RendererInfo info{};
    _software = SDL_GetRendererInfo(_renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE);
    // The window's own surface is used only when no frame is kept, since a kept frame is drawn
    // into a texture instead. For a renderer without a window this stays null and OutputPixels
    // falls back to _offscreen.
    if (_software && !_keepFrame) _pixelsWindow = SDL_RenderGetWindow(_renderer);
    // OutputPixels reads _software and _pixelsWindow, so both have to be set by now.
    const SDL_Surface* output = OutputPixels();
    const Uint32 outputFormat = output ? output->format->format : Uint32(SDL_PIXELFORMAT_UNKNOWN);
    // Only a software renderer copies the texture's pixels as they lie; elsewhere the
    // layout every renderer takes.
    _videoFormat =
        _software && LayoutOf(outputFormat) != services::PixelLayout::RGBX ? outputFormat : RGBX_BYTES;
}

SdlRenderer::~SdlRenderer() {
    _token.reset();
    // The panels' textures belong to this renderer, so they go while it still exists.
    _panels.reset();
    // The kept frame goes first: a software renderer that has to free a render-target
    // texture itself leaves part of it allocated.
    if (_frame) SDL_DestroyTexture(_frame);
    SDL_DestroyRenderer(_renderer);
}

// Measured anew at each call, so a resized window counts from the next draw on. If SDL cannot tell
// the size, it is taken as 0 x 0.
CanvasScaling SdlRenderer::Scaling() const {
    int width = 0, height = 0;
    SDL_GetRendererOutputSize(_renderer, &width, &height);
    return CanvasScaling(width, height);
}

std::unique_ptr<gui::Texture> SdlRenderer::CreateTexture(const gui::ImageData& image,
                                                         gui::PixelsAgain again) {
    SDL_Texture* texture = UploadPixels(_renderer, image);
    if (!texture) return nullptr;
    // Only copies at the size shown let the pixels go, and only a software renderer keeps those.
    if (!_software) again = {};
    return std::make_unique<SdlTexture>(texture, _token, image.width, image.height, FullyOpaque(image),
                                        _renderer, std::move(again));
}

std::unique_ptr<gui::StreamingTexture> SdlRenderer::CreateStreamingTexture(
    int width, int height, gui::StreamingTexture::Source source) {
    if (width <= 0 || height <= 0) return nullptr;
    SDL_Texture* texture =
        SDL_CreateTexture(_renderer, _videoFormat, SDL_TEXTUREACCESS_STREAMING, width, height);
    if (!texture) return nullptr;
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
    // The source is given the byte layout that matches _videoFormat, so the same picture code can
    // fill this texture or, in DrawStraight, the output itself.
    return std::make_unique<SdlStreamingTexture>(texture, _token, width, height, LayoutOf(_videoFormat),
                                                 std::move(source));
}

std::unique_ptr<gui::Texture> SdlRenderer::RenderText(const std::string& text, const gui::TextStyle& style,
                                                      int wrapWidth) {
    // Glyphs are rasterised at output size so that text stays sharp in a large window;
    // the texture still measures in reference pixels.
    float scale = Scaling().Scale();
    TTF_Font* font = _fonts.Get(style.font, int(std::lround(style.size * scale)), style.bold);
    if (!font) return std::make_unique<SdlTexture>(nullptr, _token, 0, style.size);
    int lineHeight = int(std::lround(TTF_FontHeight(font) / scale));
    if (text.empty()) return std::make_unique<SdlTexture>(nullptr, _token, 0, lineHeight);
    // Rounded down: a wrapped surface can be as wide as the wrap width, and one rounded up
    // measures wider than the box it was wrapped for.
    TextLook look{
        font,
        int(std::lround(style.size * scale)),
        style.bold,
        ToSdl(style.color),
        wrapWidth > 0 ? Uint32(std::max(1.0f, std::floor(wrapWidth * scale))) : 0,  // 0: only at newlines
        style.centerLines,
        style.language,
        style.rightToLeft};
    SDL_Surface* surface = RenderShapedText(_fonts, text, look);
    if (!surface) return std::make_unique<SdlTexture>(nullptr, _token, 0, lineHeight);
    SDL_Texture* texture = SDL_CreateTextureFromSurface(_renderer, surface);
    int width = int(std::lround(surface->w / scale)), height = int(std::lround(surface->h / scale));
    const std::optional<SDL_Rect> ink = InkOf(surface);
    SDL_FreeSurface(surface);
    if (!texture) return std::make_unique<SdlTexture>(nullptr, _token, 0, lineHeight);
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
    auto made = std::make_unique<SdlTexture>(texture, _token, width, height);
    if (ink) made->SetInk({ink->x / scale, ink->y / scale, ink->w / scale, ink->h / scale});
    return made;
}

void SdlRenderer::TargetFrame() {
    // Some renderers report the target's size while one is set: measure the window itself.
    SDL_SetRenderTarget(_renderer, nullptr);
    int width = 0, height = 0, frameWidth = -1, frameHeight = -1;
    SDL_GetRendererOutputSize(_renderer, &width, &height);
    if (_frame) SDL_QueryTexture(_frame, nullptr, nullptr, &frameWidth, &frameHeight);
    // A kept frame of another size no longer fits the output and is made anew, which loses its
    // picture.
    if (_frame && (frameWidth != width || frameHeight != height)) {
        SDL_DestroyTexture(_frame);
        _frame = nullptr;
    }
    if (!_frame && width > 0 && height > 0) {
        _frame =
            SDL_CreateTexture(_renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, width, height);
        // A renderer without render targets draws straight to the window from now on.
        if (!_frame) _keepFrame = false;
        // Present then copies the frame as it is, without blending it over what the window held.
        if (_frame) SDL_SetTextureBlendMode(_frame, SDL_BLENDMODE_NONE);
    }
    // A minimised window (zero size) has no frame: drawing then goes to the window.
    if (_frame) SDL_SetRenderTarget(_renderer, _frame);
}

void SdlRenderer::Clear(engine::Color color) {
    // Selects the target first, so that the clear lands in the kept frame when there is one.
    BeginCoveredFrame();
    SDL_RenderSetClipRect(_renderer, nullptr);
    SDL_Color clear = ToSdl(color);
    SDL_SetRenderDrawColor(_renderer, clear.r, clear.g, clear.b, clear.a);
    SDL_RenderClear(_renderer);
    // The clear fills the whole output, including any part outside the canvas; drawing after it is
    // held to the canvas again.
    ApplyClip();
}

// Starts a frame without clearing, so pixels that nothing draws over keep what the target held.
// Clips left from the last frame are dropped. The clip is applied after the target is chosen,
// because SDL resets it when a texture becomes the target.
void SdlRenderer::BeginCoveredFrame() {
    if (_keepFrame) TargetFrame();
    _clips.clear();
    ApplyClip();
}

void SdlRenderer::DrawTexture(const gui::Texture& texture, engine::Rect source, engine::Rect target,
                              engine::Color tint, float degrees) {
    if (const auto* streaming = dynamic_cast<const SdlStreamingTexture*>(&texture)) {
        if (!streaming->Texture().Get() || ClippedAway()) return;
        const SDL_Rect whole{0, 0, streaming->Width(), streaming->Height()};
        const bool part = source.width > 0 && source.height > 0;
        const SDL_Rect from = part ? Covering(source) : whole;
        DrawStreaming(*streaming, part ? &from : nullptr, ToSdl(Scaling().ToOutput(target)), ToSdl(tint),
                      degrees);
        return;
    }
    const SdlTexture* sdl = AsSdlTexture(texture);
    if (!sdl || sdl->Empty() || ClippedAway()) return;
    SDL_Color color = ToSdl(tint);
    SDL_FRect destination = ToSdl(Scaling().ToOutput(target));
    SDL_Rect part{};
    const SDL_Rect* from = nullptr;
    if (source.width > 0 && source.height > 0) {
        float sx = sdl->PixelsPerUnitX(), sy = sdl->PixelsPerUnitY();
        part = Covering({source.x * sx, source.y * sy, source.width * sx, source.height * sy});
        from = &part;
    }
    // The rotating copy is much slower on the software renderer; most draws do not turn.
    SDL_Texture* resized =
        degrees == 0 && _savings && _software ? AtShownSize(*sdl, from, destination) : nullptr;
    SDL_Texture* shown = resized ? resized : sdl->Whole();
    if (!shown) return;
    if (resized) from = nullptr;
    SDL_SetTextureColorMod(shown, color.r, color.g, color.b);
    SDL_SetTextureAlphaMod(shown, color.a);
    if (degrees == 0) {
        // Blending an opaque picture at full alpha changes no pixel, only the cost.
        const bool copy = sdl->Opaque() && color.a == 255;
        SDL_SetTextureBlendMode(shown, copy ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        SDL_RenderCopyF(_renderer, shown, from, &destination);
    } else {
        SDL_SetTextureBlendMode(shown, SDL_BLENDMODE_BLEND);
        SDL_RenderCopyExF(_renderer, shown, from, &destination, degrees, nullptr, SDL_FLIP_NONE);
    }
}

// Brings a video picture to the screen by one of two ways: the source draws it straight into the
// output, or the texture is refreshed and copied by SDL. A texture that is not behind skips both
// the straight way and the refresh.
void SdlRenderer::DrawStreaming(const SdlStreamingTexture& texture, const SDL_Rect* from,
                                const SDL_FRect& destination, SDL_Color tint, float degrees) {
    // Whole output pixels, as SDL would place the copy.
    const SDL_Rect area{int(std::lround(destination.x)), int(std::lround(destination.y)),
                        int(std::lround(destination.x + destination.w)) - int(std::lround(destination.x)),
                        int(std::lround(destination.y + destination.h)) - int(std::lround(destination.y))};
    texture.NoteDraw(area.w, area.h);
    if (texture.Behind()) {
        // The straight way has no step for a cut-out, a turn or a tint, so it takes only whole,
        // upright, untinted pictures.
        const bool plain =
            !from && degrees == 0 && tint.r == 255 && tint.g == 255 && tint.b == 255 && tint.a == 255;
        // Success leaves the texture itself unrefreshed. On false nothing counts as drawn, and the
        // copy below covers the area.
        if (plain && _savings && texture.MayGoStraight() && DrawStraight(texture, area)) return;
        texture.Refresh();
    }
    SDL_Texture* handle = texture.Texture().Get();
    SDL_SetTextureColorMod(handle, tint.r, tint.g, tint.b);
    SDL_SetTextureAlphaMod(handle, tint.a);
    // A picture is opaque: at full alpha it is copied, not blended.
    SDL_SetTextureBlendMode(handle, tint.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    if (degrees == 0)
        SDL_RenderCopyF(_renderer, handle, from, &destination);
    else
        SDL_RenderCopyExF(_renderer, handle, from, &destination, degrees, nullptr, SDL_FLIP_NONE);
}

bool SdlRenderer::DrawStraight(const SdlStreamingTexture& texture, const SDL_Rect& area) {
    SDL_Surface* output = OutputPixels();
    // The source writes in the layout of _videoFormat, which was fixed at construction, so an
    // output of another format cannot take its pixels.
    if (!output || output->format->format != _videoFormat || output->format->BytesPerPixel != 4) return false;
    // Only where no clip or edge would cut the picture: the source draws all of it.
    const SDL_Rect clip = _clips.empty() ? Covering(Scaling().CanvasArea()) : _clips.back();
    const SDL_Rect bounds = Intersect(clip, {0, 0, output->w, output->h});
    // A picture starting at y -5 loses five rows in the intersection, so the rectangles differ and
    // the texture is used instead.
    const SDL_Rect inside = Intersect(area, bounds);
    if (SDL_RectEmpty(&area) || !SDL_RectEquals(&area, &inside)) return false;
    // What was drawn before lies under the picture.
    SDL_RenderFlush(_renderer);
    if (SDL_MUSTLOCK(output) && SDL_LockSurface(output) != 0) return false;
    // Address of the area's top left pixel: for x 10, y 2 and a pitch of 3200 that is 2 * 3200 +
    // 10 * 4 = 6440 bytes in.
    auto* pixels =
        static_cast<uint8_t*>(output->pixels) + size_t(area.y) * size_t(output->pitch) + size_t(area.x) * 4;
    const bool drawn =
        texture.DrawPictureInto(pixels, area.w, area.h, size_t(output->pitch), LayoutOf(_videoFormat));
    if (SDL_MUSTLOCK(output)) SDL_UnlockSurface(output);
    return drawn;
}

// The pixels that draws currently land in, or null when they cannot be reached, as while a texture
// is the target. The window's surface is asked for each time because SDL replaces it when the
// window is resized, so the pointer must not be kept across frames.
SDL_Surface* SdlRenderer::OutputPixels() const {
    if (!_software || SDL_GetRenderTarget(_renderer)) return nullptr;
    return _pixelsWindow ? SDL_GetWindowSurface(_pixelsWindow) : _offscreen;
}

SDL_Texture* SdlRenderer::AtShownSize(const SdlTexture& texture, const SDL_Rect* from,
                                      const SDL_FRect& destination) {
    const SDL_Rect source = from ? *from : SDL_Rect{0, 0, texture.PixelsWide(), texture.PixelsHigh()};
    // The software renderer draws at the destination's size cut to whole pixels.
    const int width = int(destination.w), height = int(destination.h);
    if (width <= 0 || height <= 0 || (width == source.w && height == source.h)) return nullptr;
    // Past a screenful the copy would cost more memory than the resizing costs time.
    if (width > 4096 || height > 4096) return nullptr;
    if (SDL_Texture* kept = texture.FindResized(source, width, height)) return kept;
    if (!texture.AskedOften(source, width, height)) return nullptr;
    SDL_Texture* handle = texture.Whole();
    if (!handle) return nullptr;
    SDL_Texture* copy =
        SDL_CreateTexture(_renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, width, height);
    if (!copy) return nullptr;
    SDL_Texture* target = SDL_GetRenderTarget(_renderer);
    SDL_SetRenderTarget(_renderer, copy);
    SDL_SetRenderDrawColor(_renderer, 0, 0, 0, 0);
    SDL_RenderClear(_renderer);
    // The same resizing the draw would do, once: colours and alpha as they are.
    SDL_SetTextureBlendMode(handle, SDL_BLENDMODE_NONE);
    SDL_SetTextureColorMod(handle, 255, 255, 255);
    SDL_SetTextureAlphaMod(handle, 255);
    SDL_RenderCopy(_renderer, handle, &source, nullptr);
    SDL_SetTextureBlendMode(handle, SDL_BLENDMODE_BLEND);
    SDL_SetRenderTarget(_renderer, target);
    ApplyClip();
    SDL_SetTextureScaleMode(copy, SDL_ScaleModeLinear);
    texture.KeepResized(source, width, height, copy);
    return copy;
}

void SdlRenderer::DrawTextureRadial(const gui::Texture& texture, engine::Rect target, engine::Color tint,
                                    float fill) {
    const SdlTexture* sdl = AsSdlTexture(texture);
    SDL_Texture* whole = sdl ? sdl->Whole() : nullptr;
    if (!whole) return;
    DrawGeometry(whole, RadialFillTriangles(target, fill), tint);
}

void SdlRenderer::FillRect(engine::Rect rect, engine::Color color, float cornerRadius) {
    if (ClippedAway()) return;
    // With savings on, rounded shapes come from the kept panels; the triangles below serve the
    // mode without savings.
    if (cornerRadius > 0 && _savings) {
        FillRoundedRect(rect, color, cornerRadius);
        return;
    }
    if (cornerRadius > 0) {
        // Enough arc pieces that the steps stay below a couple of output pixels.
        float outputRadius = cornerRadius * Scaling().Scale();
        // An output radius of 20 gives 10 pieces; a radius of 2 is raised to 2 pieces and one of
        // 100 is held at 24.
        int segments = std::clamp(int(outputRadius / 2), 2, 24);
        DrawGeometry(nullptr, RoundedRectTriangles(rect, cornerRadius, segments), color);
        return;
    }
    SDL_Color fill = ToSdl(color);
    SDL_SetRenderDrawColor(_renderer, fill.r, fill.g, fill.b, fill.a);
    SDL_FRect area = ToSdl(Scaling().ToOutput(rect));
    SDL_RenderFillRectF(_renderer, &area);
}

void SdlRenderer::FillRoundedRect(engine::Rect rect, engine::Color color, float cornerRadius) {
    const CanvasScaling scaling = Scaling();
    const engine::Rect area = scaling.ToOutput(rect);
    // The pixels whose centres lie inside, as the shape's triangles would fill them.
    const int left = int(std::ceil(area.x - 0.5f)), top = int(std::ceil(area.y - 0.5f));
    const int right = int(std::ceil(area.x + area.width - 0.5f));
    const int bottom = int(std::ceil(area.y + area.height - 0.5f));
    const int radius = int(std::lround(cornerRadius * scaling.Scale()));
    const SDL_Color fill = ToSdl(color);
    // An opaque body is a plain copy, already cheap through SDL.
    const bool translucent = fill.a < 255;
    // The panel is asked for by size, radius and colour but not by position, so a panel that only
    // moves by whole pixels reuses its textures. An empty list draws nothing.
    for (const RoundedPanels::Piece& piece : _panels->Panel(right - left, bottom - top, radius, fill)) {
        const SDL_Rect destination{left + piece.x, top + piece.y, piece.source.w, piece.source.h};
        // Corner pieces carry an alpha in each pixel and so go through SDL, as does a plain piece
        // that BlendStraight turns down.
        if (piece.plain && translucent && BlendStraight(destination, fill)) continue;
        SDL_RenderCopy(_renderer, piece.texture, &piece.source, &destination);
    }
}

// Blends one colour into the output's memory. True means the area is finished, false that the
// caller has to draw it. Unlike DrawStraight it may cut the area, since any part of a single
// colour looks the same.
bool SdlRenderer::BlendStraight(const SDL_Rect& area, SDL_Color color) {
    SDL_Surface* output = OutputPixels();
    // The colour is packed below as red, green, blue from bit 23 down, which matches this pixel
    // format only.
    if (!output || output->format->format != SDL_PIXELFORMAT_XRGB8888) return false;
    // SDL's copy would be cut to the clip and the output's edges the same way.
    const SDL_Rect clip = _clips.empty() ? Covering(Scaling().CanvasArea()) : _clips.back();
    const SDL_Rect inside = Intersect(Intersect(area, clip), {0, 0, output->w, output->h});
    // Nothing of the area is visible, so there is nothing left for the caller to draw either.
    if (SDL_RectEmpty(&inside)) return true;
    // What was drawn before lies under the blend.
    SDL_RenderFlush(_renderer);
    if (SDL_MUSTLOCK(output) && SDL_LockSurface(output) != 0) return false;
    auto* pixels = static_cast<uint8_t*>(output->pixels) + size_t(inside.y) * size_t(output->pitch) +
                   size_t(inside.x) * 4;
    // Red 255, green 128, blue 0 pack to 0xFF8000; the alpha is passed separately.
    BlendColor(pixels, size_t(output->pitch), inside.w, inside.h,
               Uint32(color.r) << 16 | Uint32(color.g) << 8 | color.b, color.a);
    if (SDL_MUSTLOCK(output)) SDL_UnlockSurface(output);
    return true;
}

// Takes a list in which every three points form a triangle, in reference pixels, and draws it in
// one call. A null texture gives plain colour.
void SdlRenderer::DrawGeometry(SDL_Texture* texture, const std::vector<GeometryPoint>& triangles,
                               engine::Color color) {
    if (triangles.empty() || ClippedAway()) return;
    CanvasScaling scaling = Scaling();
    SDL_Color vertexColor = ToSdl(color);
    std::vector<SDL_Vertex> vertices;
    vertices.reserve(triangles.size());
    for (const GeometryPoint& point : triangles) {
        engine::Vec2 position = scaling.ToOutput(point.position);
        vertices.push_back({{position.x, position.y}, vertexColor, {point.uv.x, point.uv.y}});
    }
    if (texture) {
        // The tint travels in the vertex colours; a tint left on the texture by an earlier
        // DrawTexture must not apply twice.
        SDL_SetTextureColorMod(texture, 255, 255, 255);
        SDL_SetTextureAlphaMod(texture, 255);
    }
    // No index list is passed, so SDL takes the vertices in order, three at a time.
    SDL_RenderGeometry(_renderer, texture, vertices.data(), int(vertices.size()), nullptr, 0);
}

void SdlRenderer::PushClip(engine::Rect rect) {
    SDL_Rect area = Covering(Scaling().ToOutput(rect));
    SDL_Rect outer = _clips.empty() ? Covering(Scaling().CanvasArea()) : _clips.back();
    // Each entry is already cut to the ones outside it, so the last entry alone is the clip in
    // force. Entries are in output pixels.
    _clips.push_back(Intersect(area, outer));
    ApplyClip();
}

void SdlRenderer::PopClip() {
    // One pop too many does no harm: with an empty stack the clip is the canvas again.
    if (!_clips.empty()) _clips.pop_back();
    ApplyClip();
}

// Nothing shows through an empty clip; skipping the draw does not depend on how each SDL
// renderer treats an empty clip rectangle.
bool SdlRenderer::ClippedAway() const { return !_clips.empty() && SDL_RectEmpty(&_clips.back()); }

void SdlRenderer::ApplyClip() {
    // Without pushed clips drawing is still held to the canvas, so it cannot spill into any border
    // around it.
    SDL_Rect area = _clips.empty() ? Covering(Scaling().CanvasArea()) : _clips.back();
    SDL_RenderSetClipRect(_renderer, &area);
}

void SdlRenderer::Present() {
    if (_frame) {
        SDL_SetRenderTarget(_renderer, nullptr);
        // The kept frame is as large as the output, borders included, so it is copied without the
        // canvas clip.
        SDL_RenderSetClipRect(_renderer, nullptr);
        SDL_RenderCopy(_renderer, _frame, nullptr, nullptr);
    }
    SDL_RenderPresent(_renderer);
    // Until the next Clear, what was presented stays readable for screenshots.
    if (_frame) SDL_SetRenderTarget(_renderer, _frame);
}

// Shows only the changed areas by copying those rectangles of the window's surface to the screen.
// Without direct access to that surface, or without a list of areas, the whole frame is presented.
void SdlRenderer::PresentChanged(const std::vector<engine::Rect>& changed) {
    if (!_pixelsWindow || changed.empty()) {
        Present();
        return;
    }
    const CanvasScaling scaling = Scaling();
    const SDL_Rect canvas = Covering(scaling.CanvasArea());
    std::vector<SDL_Rect> areas;
    areas.reserve(changed.size());
    for (const engine::Rect& area : changed) {
        // Drawing reached no further than the clips, which cover the areas the same way.
        const SDL_Rect pixels = Intersect(Covering(scaling.ToOutput(area)), canvas);
        if (!SDL_RectEmpty(&pixels)) areas.push_back(pixels);
    }
    // SDL may still hold draws in its queue; they have to reach the surface before it is shown.
    SDL_RenderFlush(_renderer);
    // If every area lies outside the canvas, no update is made at all.
    if (!areas.empty()) SDL_UpdateWindowSurfaceRects(_pixelsWindow, areas.data(), int(areas.size()));
}

services::ErrorOr<> SdlRenderer::SaveScreenshot(const std::string& path) {
    using services::Fail;
    // Only a new file or a regular one is replaced: never a link, a device, a pipe or a
    // folder. The picture goes to a temporary beside it and is renamed over it, so nothing
    // is written through the name, and a folder that takes no new file (/proc) refuses it.
    struct stat existing {};
    if (path.empty()) return Fail("cannot write a screenshot: no file name", EINVAL);
    if (::lstat(path.c_str(), &existing) == 0) {
        if (!S_ISREG(existing.st_mode)) return Fail("Refused " + path + ": not a regular file", EINVAL);
    } else if (errno != ENOENT) {
        return Fail(services::Error::FromErrno("Could not look at " + path, errno));
    }
    int width = 0, height = 0;
    if (SDL_GetRendererOutputSize(_renderer, &width, &height) != 0 || width <= 0 || height <= 0)
        return Fail(std::string("cannot write ") + path + ": the output has no size (" + SDL_GetError() +
                    ")");
    gui::ImageData shot{width, height, std::make_unique<uint8_t[]>(size_t(width) * size_t(height) * 4)};
    if (SDL_RenderReadPixels(_renderer, nullptr, SDL_PIXELFORMAT_RGBA32, shot.pixels.get(), width * 4) != 0)
        return Fail("cannot write " + path + ": the output cannot be read (" + SDL_GetError() + ")");
    const std::vector<uint8_t> png = gui::EncodePng(shot);
    if (png.empty()) return Fail("cannot write " + path + ": the picture cannot be encoded");
    // The folder named is the caller's; only the file's own name is not trusted.
    std::error_code error;
    const std::filesystem::path target = std::filesystem::absolute(path, error);
    if (error) return Fail("cannot write " + path + ": " + error.message(), error.value());
    return AtomicFileWriter::Write(target.parent_path(), target, std::span<const uint8_t>(png));
}

// The way back from the mapping the draws use; SdlInputTranslator places pointer and touch
// positions on the canvas with it.
engine::Vec2 SdlRenderer::ToReference(engine::Vec2 outputPoint) const {
    return Scaling().ToReference(outputPoint);
}

}  // namespace backends
