#include "platform/backends/sdl/SdlWindow.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "BuildConfig.h"

namespace backends {
namespace {

bool InitHeadlessVideo() {
    // The two drivers that need no display, best first. The hint outranks SDL_VIDEODRIVER
    // so that a headless run never tries to reach a display.
    bool started = false;
    for (const char* driver : {"offscreen", "dummy"}) {
        SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, driver, SDL_HINT_OVERRIDE);
        started = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
        if (started) break;
    }
    // The driver is chosen at start only; a later window must not inherit the choice.
    SDL_ResetHint(SDL_HINT_VIDEODRIVER);
    return started;
}

std::string Failure(const std::string& what) { return what + ": " + SDL_GetError(); }

// A desktop links a window to its launcher by the window's class (X11's WM_CLASS, Wayland's
// app id), which must be the desktop entry's file ID, also its StartupWMClass. SDL reads it
// from these variables when its video starts; they are not left for the programs the app
// opens.
bool InitVideoWithClass() {
    const char* const variables[] = {"SDL_VIDEO_X11_WMCLASS", "SDL_VIDEO_WAYLAND_WMCLASS"};
    for (const char* variable : variables) ::setenv(variable, build_config::PACKAGE_ID, 1);
    const bool started = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    for (const char* variable : variables) ::unsetenv(variable);
    return started;
}

// Whether an accelerated renderer really draws on a GPU. Mesa's software OpenGL (llvmpipe,
// softpipe), which SDL takes for accelerated, costs more than SDL's own software renderer
// and cannot show only the parts of a frame that changed.
bool DrawsOnAGpu(SDL_Renderer* renderer) {
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer, &info) != 0 || (info.flags & SDL_RENDERER_SOFTWARE)) return false;
    const std::string_view name = info.name ? info.name : "";
    if (name != "opengl" && name != "opengles2") return true;
    // SDL leaves the renderer's context current once it is made.
    using GetString = const unsigned char* (*)(unsigned);
    constexpr unsigned GL_RENDERER_NAME = 0x1F01;
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    const unsigned char* text =
        SDL_GL_GetCurrentContext() && getString ? getString(GL_RENDERER_NAME) : nullptr;
    if (!text) return true;
    const std::string_view gl = reinterpret_cast<const char*>(text);
    for (std::string_view software : {"llvmpipe", "softpipe", "Software Rasterizer", "SWR"})
        if (gl.find(software) != std::string_view::npos) return false;
    return true;
}

// Whether the machine has a device a GL driver could draw on: a DRM node (Mesa's hardware
// drivers) or NVIDIA's own. Without one, OpenGL can only be a software rasteriser, and
// asking it whether it draws on a GPU would load it (some 60 MB resident, a thread per
// core) only to learn that.
bool GraphicsDeviceFound() {
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", error)) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with("card") || name.starts_with("renderD")) return true;
    }
    return std::filesystem::exists("/dev/nvidiactl", error);
}

// The renderer for a window: the one SDL_RENDER_DRIVER names, as asked; else OpenGL where
// it draws on a GPU, and SDL's software renderer where it would not.
SDL_Renderer* CreateWindowRenderer(SDL_Window* window) {
    // A software renderer draws straight into the window's own pixels, which the display
    // takes as they are (not through OpenGL again), a changed part at a time.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    // No renderer below is asked for vsync: the frame loop paces itself.
    const char* asked = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
    if (asked && *asked) return SDL_CreateRenderer(window, -1, 0);
    SDL_Renderer* renderer = nullptr;
    if (GraphicsDeviceFound()) {
        renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
        if (renderer && DrawsOnAGpu(renderer)) return renderer;
        // A window holds one renderer at a time.
        if (renderer) SDL_DestroyRenderer(renderer);
    }
    renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    // Where the window's pixels cannot be had, software OpenGL still draws.
    return renderer ? renderer : SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
}

// Drivers whose windows nobody can see, which SDL falls back to without a display.
bool Unseen(const char* driver) {
    const std::string_view name = driver ? driver : "";
    return name == "offscreen" || name == "dummy";
}

}  // namespace

bool SdlWindow::DisplayFound() {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
    const bool found = !Unseen(SDL_GetCurrentVideoDriver());
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return found;
}

services::ErrorOr<std::unique_ptr<SdlWindow>> SdlWindow::Create(const WindowOptions& options) {
    using services::Fail;
    // SDL refuses zero-sized windows and surfaces.
    int width = std::max(options.width, 1), height = std::max(options.height, 1);
    if (options.headless) {
        if (!InitHeadlessVideo()) return Fail(Failure("cannot start the offscreen video driver"));
        // As a window's pixels are: no alpha, so that a video frame is copied in unconverted.
        SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_XRGB8888);
        SDL_Renderer* renderer = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
        if (!renderer) {
            std::string error = Failure("cannot create the offscreen renderer");
            SDL_FreeSurface(surface);
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
            return Fail(error);
        }
        auto sdlRenderer = std::make_unique<SdlRenderer>(renderer, options.bundle, false, surface);
        return std::unique_ptr<SdlWindow>(new SdlWindow(nullptr, surface, std::move(sdlRenderer)));
    }

    const std::string hint = "; on a machine without a display run `rhymes --headless`";
    if (!InitVideoWithClass()) return Fail(Failure("cannot open a window") + hint);
    // Without a display SDL falls back to a driver whose windows nobody can see; a windowed
    // run that nobody can see or close is a failure.
    if (Unseen(SDL_GetCurrentVideoDriver())) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return Fail("cannot open a window: no display found" + hint);
    }
    SDL_Window* window =
        SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                         SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    SDL_Renderer* renderer = window ? CreateWindowRenderer(window) : nullptr;
    if (!renderer) {
        std::string error = Failure("cannot open a window") + hint;
        if (window) SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return Fail(error);
    }
    SDL_SetWindowMinimumSize(window, 320, 180);
    // An accelerated renderer's window forgets its pixels once presented; the software
    // renderer's keeps them. SDL_RENDER_DRIVER may have named either.
    SDL_RendererInfo info{};
    const bool software = SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE);
    auto sdlRenderer = std::make_unique<SdlRenderer>(renderer, options.bundle, !software);
    return std::unique_ptr<SdlWindow>(new SdlWindow(window, nullptr, std::move(sdlRenderer)));
}

SdlWindow::SdlWindow(SDL_Window* window, SDL_Surface* surface, std::unique_ptr<SdlRenderer> renderer)
    : _window(window), _surface(surface), _renderer(std::move(renderer)) {}

SdlWindow::~SdlWindow() {
    _renderer.reset();  // before the window or surface it draws to
    if (_window) SDL_DestroyWindow(_window);
    if (_surface) SDL_FreeSurface(_surface);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

Uint32 SdlWindow::WindowId() const { return _window ? SDL_GetWindowID(_window) : 0; }

void SdlWindow::ToggleFullscreen() {
    if (!_window) return;
    bool fullscreen = SDL_GetWindowFlags(_window) & SDL_WINDOW_FULLSCREEN;
    SDL_SetWindowFullscreen(_window, fullscreen ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

void SdlWindow::Minimise() {
    if (_window) SDL_MinimizeWindow(_window);
}

engine::Vec2 SdlWindow::ToOutputPixels(engine::Vec2 windowPoint) const {
    if (!_window) return windowPoint;
    int windowWidth = 0, windowHeight = 0;
    SDL_GetWindowSize(_window, &windowWidth, &windowHeight);
    engine::Vec2 output = OutputSize();
    if (windowWidth <= 0 || windowHeight <= 0) return windowPoint;
    return {windowPoint.x * output.x / float(windowWidth), windowPoint.y * output.y / float(windowHeight)};
}

engine::Vec2 SdlWindow::OutputSize() const {
    int width = 0, height = 0;
    SDL_GetRendererOutputSize(_renderer->Get(), &width, &height);
    return {float(width), float(height)};
}

}  // namespace backends
