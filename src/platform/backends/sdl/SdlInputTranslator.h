// Turns SDL input events into engine::Input calls: keys (SDL keycodes, repeats dropped,
// Escape and AC Back raising each other), text, mouse buttons, position and wheel, and
// touches. Each physical action arrives once: SDL's mouse events synthesised from
// touches and touches synthesised from the mouse are dropped, and the engine itself
// presents a left click as a touch. Positions become reference-canvas pixels.
// Main thread only.
#pragma once

#include <SDL.h>

#include <map>

#include "platform/engine/Input.h"

namespace backends {

class SdlWindow;

class SdlInputTranslator {
public:
    SdlInputTranslator(engine::Input& input, const SdlWindow& window);

    // False for events that are not input.
    bool Handle(const SDL_Event& event);
    // Lifts every held key, button and touch, e.g. when the window loses focus.
    void ReleaseAll();

private:
    engine::Vec2 FromWindow(int x, int y) const;
    engine::Vec2 FromTouch(float normalisedX, float normalisedY) const;
    int FingerId(SDL_TouchID device, SDL_FingerID finger);
    void KeyDown(SDL_Keycode key);
    void KeyUp(SDL_Keycode key);

    engine::Input& _input;
    const SdlWindow& _window;
    // SDL finger ids are large and per device; the engine gets small ones, reused once lifted.
    std::map<std::pair<SDL_TouchID, SDL_FingerID>, int> _fingers;
};

}  // namespace backends
