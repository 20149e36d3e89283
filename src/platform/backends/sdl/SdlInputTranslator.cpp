/*
 * Each SDL event goes through one switch in Handle, which converts its codes and coordinates and
 * passes the result straight to the engine's input. Mouse positions start in window coordinates
 * and touch positions as fractions of the output, so they take separate routes before both end in
 * the renderer's ToReference. The only state kept between events is the finger table, filled by
 * the first event of a finger and emptied by its lift or by ReleaseAll.
 */
#include "platform/backends/sdl/SdlInputTranslator.h"

#include <set>

#include "platform/backends/sdl/SdlWindow.h"

namespace backends {
namespace {

// SDL numbers buttons from 1 (left, middle, right); the engine uses 0 left, 1 right, 2 middle.
int EngineButton(Uint8 button) {
    switch (button) {
        case SDL_BUTTON_LEFT:
            return 0;
        case SDL_BUTTON_RIGHT:
            return 1;
        case SDL_BUTTON_MIDDLE:
            return 2;
        default:
            // Extra buttons just move down by one: SDL's 4 becomes 3, clear of the three cases
            // above.
            return button - 1;
    }
}

}  // namespace

SdlInputTranslator::SdlInputTranslator(engine::Input& input, const SdlWindow& window)
    : _input(input), _window(window) {}

// Window units can differ from output pixels on a high-density display, so the point is scaled to
// output pixels before the renderer maps it.
engine::Vec2 SdlInputTranslator::FromWindow(int x, int y) const {
    return _window.renderer().ToReference(_window.ToOutputPixels({float(x), float(y)}));
}

// The fractions are multiplied by the output size, so 0.5 across a 1920-pixel output gives 960;
// the result is already in output pixels and skips ToOutputPixels.
engine::Vec2 SdlInputTranslator::FromTouch(float normalisedX, float normalisedY) const {
    engine::Vec2 size = _window.OutputSize();
    return _window.renderer().ToReference({normalisedX * size.x, normalisedY * size.y});
}

// A known finger keeps its id; a new one takes the lowest id not in use, so with 0 and 2 held the
// next finger gets 1.
int SdlInputTranslator::FingerId(SDL_TouchID device, SDL_FingerID finger) {
    auto key = std::make_pair(device, finger);
    if (auto it = _fingers.find(key); it != _fingers.end()) return it->second;
    std::set<int> used;
    for (const auto& entry : _fingers) used.insert(entry.second);
    int id = 0;
    while (used.contains(id)) ++id;
    return _fingers[key] = id;
}

void SdlInputTranslator::ReleaseAll() {
    _input.ReleaseAll();
    // The engine's touches have just been lifted, so their ids are free again and numbering
    // restarts at 0.
    _fingers.clear();
}

// engine::Key holds SDL's key codes as they are.
static_assert(int32_t(engine::Key::AudioPlay) == SDLK_AUDIOPLAY &&
              int32_t(engine::Key::AudioStop) == SDLK_AUDIOSTOP &&
              int32_t(engine::Key::AudioNext) == SDLK_AUDIONEXT &&
              int32_t(engine::Key::AudioPrev) == SDLK_AUDIOPREV);

void SdlInputTranslator::KeyDown(SDL_Keycode key) {
    _input.KeyDown(engine::Key(key));
    // The back key of a tablet and Escape of a keyboard mean the same.
    if (key == SDLK_ESCAPE) _input.KeyDown(engine::Key::AcBack);
    if (key == SDLK_AC_BACK) _input.KeyDown(engine::Key::Escape);
}

// Mirrors KeyDown: without lifting the paired key too, it would stay held in the engine.
void SdlInputTranslator::KeyUp(SDL_Keycode key) {
    _input.KeyUp(engine::Key(key));
    if (key == SDLK_ESCAPE) _input.KeyUp(engine::Key::AcBack);
    if (key == SDLK_AC_BACK) _input.KeyUp(engine::Key::Escape);
}

bool SdlInputTranslator::Handle(const SDL_Event& event) {
    switch (event.type) {
        case SDL_KEYDOWN:
            if (!event.key.repeat) KeyDown(event.key.keysym.sym);
            return true;
        case SDL_KEYUP:
            KeyUp(event.key.keysym.sym);
            return true;
        case SDL_TEXTINPUT:
            _input.TextInput(event.text.text);
            return true;
        case SDL_MOUSEMOTION:
            // Leaves before SetMousePresent, so touching the screen does not count as having a
            // mouse.
            if (event.motion.which == SDL_TOUCH_MOUSEID) return true;
            _input.SetMousePresent(true);
            _input.MouseMove(FromWindow(event.motion.x, event.motion.y));
            return true;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (event.button.which == SDL_TOUCH_MOUSEID) return true;
            _input.SetMousePresent(true);
            engine::Vec2 position = FromWindow(event.button.x, event.button.y);
            if (event.type == SDL_MOUSEBUTTONDOWN) {
                _input.MouseButtonDown(EngineButton(event.button.button), position);
            } else {
                _input.MouseButtonUp(EngineButton(event.button.button), position);
            }
            return true;
        }
        case SDL_MOUSEWHEEL: {
            if (event.wheel.which == SDL_TOUCH_MOUSEID) return true;
            // SDL negates the amounts when the direction is flipped; multiplying by -1 restores
            // the usual sign.
            const float flip = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
            if (event.wheel.preciseY != 0) _input.MouseWheel(flip * event.wheel.preciseY);
            if (event.wheel.preciseX != 0) _input.MouseWheelX(flip * event.wheel.preciseX);
            return true;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            // Returning before FingerId keeps a mouse drag from taking up a finger id.
            if (event.tfinger.touchId == SDL_MOUSE_TOUCHID) return true;
            int id = FingerId(event.tfinger.touchId, event.tfinger.fingerId);
            engine::Vec2 position = FromTouch(event.tfinger.x, event.tfinger.y);
            if (event.type == SDL_FINGERDOWN) {
                _input.TouchDown(id, position);
            } else if (event.type == SDL_FINGERMOTION) {
                _input.TouchMove(id, position);
            } else {
                _input.TouchUp(id, position);
                // Erased only after TouchUp has used the id, which the next new finger may then
                // take.
                _fingers.erase({event.tfinger.touchId, event.tfinger.fingerId});
            }
            return true;
        }
        default:
            return false;
    }
}

}  // namespace backends
