// Cost of drawing on the offscreen software renderer (what headless runs and the
// script driver use): a frame of sprites, radial fills, a translucent rounded panel, text
// rasterising, PNG decoding.
#include <benchmark/benchmark.h>

#include "platform/backends/sdl/SdlImageCodec.h"
#include "platform/backends/sdl/SdlWindow.h"

namespace {

// Times single drawing operations, each benchmark with its own window and pictures made before the
// timed loop, so that creating them is not counted. Opaque supplies the generated pictures and
// Offscreen the headless 1280 x 720 window. The frame benchmarks end each pass with Present, so
// its cost is part of their figures, while text and PNG decoding are timed without it.
gui::ImageData Opaque(int size) {
    gui::ImageData image;
    image.width = image.height = size;
    image.pixels = std::make_unique<uint8_t[]>(size_t(size) * size * 4);
    // The cast keeps the low eight bits, so the bytes vary across the picture: byte 100 becomes
    // 700 mod 256 = 188.
    for (int i = 0; i < size * size * 4; ++i) image.pixels[i] = uint8_t(i * 7);
    // Every fourth byte is alpha; overwriting it with 255 makes the picture opaque.
    for (int i = 3; i < size * size * 4; i += 4) image.pixels[i] = 255;
    return image;
}

std::unique_ptr<backends::SdlWindow> Offscreen() {
    return backends::SdlWindow::Create({"bench", true, 1280, 720, nullptr}).value();
}

void BM_SpriteFrame(benchmark::State& state) {
    auto window = Offscreen();
    auto& renderer = window->renderer();
    auto texture = renderer.CreateTexture(Opaque(128));
    const int sprites = int(state.range(0));
    for (auto _ : state) {
        renderer.Clear({0.2f, 0.4f, 0.8f, 1});
        for (int i = 0; i < sprites; ++i) {
            // Scatters the sprites the same way in each run. The largest positions, 1179 and 619,
            // plus the size of 100 end at 1279 and 719, so no sprite is clipped by the window.
            float x = float((i * 97) % 1180), y = float((i * 61) % 620);
            renderer.DrawTexture(*texture, {}, {x, y, 100, 100}, {1, 1, 1, 0.8f});
        }
        renderer.Present();
    }
    // Counting sprites instead of frames makes the runs with 50 and 200 comparable per sprite.
    state.SetItemsProcessed(state.iterations() * sprites);
}
BENCHMARK(BM_SpriteFrame)->Arg(50)->Arg(200);

void BM_RadialFills(benchmark::State& state) {
    auto window = Offscreen();
    auto& renderer = window->renderer();
    auto texture = renderer.CreateTexture(Opaque(128));
    for (auto _ : state) {
        renderer.Clear({0, 0, 0, 1});
        for (int i = 0; i < 30; ++i) {
            // The fill grows from 0 to 29/30 over the frame; i is converted first, as integer
            // division would give 0 each time. The last sprite spans 1160 to 1280, just reaching
            // the right edge.
            renderer.DrawTextureRadial(*texture, {float(i * 40), 100, 120, 120}, {1, 1, 1, 1}, float(i) / 30);
        }
        renderer.Present();
    }
    state.SetItemsProcessed(state.iterations() * 30);
}
BENCHMARK(BM_RadialFills);

// A frame with and without the player's control-bar panel over a picture: the difference
// is the panel's cost.
void BM_TranslucentPanel(benchmark::State& state) {
    auto window = Offscreen();
    auto& renderer = window->renderer();
    auto picture = renderer.CreateTexture(Opaque(128));
    const bool panel = state.range(0) != 0;
    for (auto _ : state) {
        renderer.DrawTexture(*picture, {}, {0, 0, 128, 128}, {1, 1, 1, 1});
        if (panel) renderer.FillRect({20, 526, 1240, 176}, {0.1f, 0.1f, 0.25f, 0.78f}, 44);
        renderer.Present();
    }
}
BENCHMARK(BM_TranslucentPanel)->ArgName("panel")->Arg(0)->Arg(1);

void BM_RenderText(benchmark::State& state) {
    auto window = Offscreen();
    gui::TextStyle style;
    style.size = 36;
    for (auto _ : state) {
        benchmark::DoNotOptimize(window->renderer().RenderText("Twinkle Twinkle Little Star", style, 0));
    }
}
BENCHMARK(BM_RenderText);

void BM_DecodePng(benchmark::State& state) {
    auto png = gui::EncodePng(Opaque(512));
    for (auto _ : state) benchmark::DoNotOptimize(gui::DecodeImage(png));
    // The rate counts compressed PNG bytes, not the 1 MiB of pixels they decode to.
    state.SetBytesProcessed(state.iterations() * int64_t(png.size()));
}
BENCHMARK(BM_DecodePng);

}  // namespace
