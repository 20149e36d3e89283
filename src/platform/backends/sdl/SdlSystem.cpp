/*
 * Each call is passed straight on to the frame loop, its world or window, SDL or the app's link
 * opener, or answered from build constants, so no state is kept here beyond the loop reference and
 * the opener.
 */
#include "platform/backends/sdl/SdlSystem.h"

#include "BuildConfig.h"
#include "platform/services/Log.h"

namespace backends {

SdlSystem::SdlSystem(SdlFrameLoop& loop, OpenUrlFunction openUrl)
    : _loop(loop), _openUrl(std::move(openUrl)) {}

std::string SdlSystem::Version() { return build_config::VERSION_TEXT; }

std::string SdlSystem::ProductName() { return build_config::PRODUCT_NAME; }

void SdlSystem::OpenURL(const std::string& url) {
    // Calling an empty std::function throws std::bad_function_call, so without an opener the link
    // is only logged.
    if (_openUrl) {
        _openUrl(url);
    } else {
        services::Log::Error("no way to open links here: " + url);
    }
}

void SdlSystem::Quit() { _loop.world().Quit(); }

void SdlSystem::MoveTaskToBack() { _loop.window().Minimise(); }

void SdlSystem::SetScreenNeverSleeps(bool never) {
    if (never) {
        SDL_DisableScreenSaver();
    } else {
        SDL_EnableScreenSaver();
    }
}

void SdlSystem::SetTargetFrameRate(int fps) { _loop.SetTargetFrameRate(fps); }

}  // namespace backends
