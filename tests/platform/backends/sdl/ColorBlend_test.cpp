#include "platform/backends/sdl/ColorBlend.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace {

using Surface = std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)>;

Surface Make(int width, int height) {
    return Surface(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_XRGB8888),
                   SDL_FreeSurface);
}

// Every byte different from its neighbours, the unused one too, so that a channel mixed up
// with another or a lane carried into the next shows.
void FillVaried(SDL_Surface* surface) {
    for (int y = 0; y < surface->h; ++y) {
        auto* row = static_cast<uint8_t*>(surface->pixels) + size_t(y) * size_t(surface->pitch);
        for (int x = 0; x < surface->w * 4; ++x) row[x] = uint8_t(x * 37 + y * 101 + (x * y >> 3));
    }
}

// The blend equals SDL's own blit of a surface without alpha at a surface alpha, in every
// byte, at the alphas SDL treats specially (0, 128) and either side of them, and for widths
// that leave every remainder of the eight- and four-pixel steps.
TEST(ColorBlend, EqualsSdlsBlitAtAConstantAlpha) {
    const uint32_t colours[] = {0x1a1a40, 0xff00ff, 0x00ff80, 0xffffff, 0x000000};
    const int alphas[] = {0, 1, 2, 64, 127, 128, 129, 199, 253, 254};
    const int widths[] = {1, 3, 4, 5, 7, 8, 9, 12, 13, 15, 16, 17, 61};
    for (const uint32_t colour : colours) {
        for (const int alpha : alphas) {
            for (const int width : widths) {
                SCOPED_TRACE(::testing::Message() << std::hex << "colour " << colour << std::dec << " alpha "
                                                  << alpha << " width " << width);
                const int height = 5;
                Surface source = Make(width, height), bySdl = Make(width + 3, height + 2),
                        ours = Make(width + 3, height + 2);
                SDL_FillRect(source.get(), nullptr, colour);
                SDL_SetSurfaceBlendMode(source.get(), SDL_BLENDMODE_BLEND);
                SDL_SetSurfaceAlphaMod(source.get(), Uint8(alpha));
                FillVaried(bySdl.get());
                FillVaried(ours.get());
                SDL_Rect at{2, 1, width, height};
                ASSERT_EQ(SDL_BlitSurface(source.get(), nullptr, bySdl.get(), &at), 0);
                backends::BlendColor(static_cast<uint8_t*>(ours->pixels) + ours->pitch + 2 * 4,
                                     size_t(ours->pitch), width, height, colour, Uint8(alpha));
                ASSERT_EQ(std::memcmp(bySdl->pixels, ours->pixels, size_t(ours->pitch) * size_t(ours->h)), 0);
            }
        }
    }
}

}  // namespace
