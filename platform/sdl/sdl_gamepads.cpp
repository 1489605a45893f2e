/*
 * Turns SDL game controller events into the game's own input: buttons become key presses and
 * releases through Input, and the left stick becomes one rounded vector. HandleEvent is the entry
 * for events and passes them on to adding, removing, button or stick handling. Open starts SDL's
 * controller subsystem, and pads_ holds the controllers opened since, found by SDL's instance id.
 * All pads share one stick_, so the pad that moved last sets the position.
 */
#include "platform/sdl/sdl_gamepads.h"

#include <algorithm>
#include <cmath>

#include "platform/core/log.h"

namespace mirlobo {

namespace {

// The stick is fed in steps of a twentieth: an analog stick sends a stream of tiny moves,
// and a recording writes each position it is fed.
constexpr float kStickStep = 0.05f;

// SDL's axis runs from -32768 to 32767, so the lowest value divides to just under -1 and needs the
// clamp. A raw 5000 gives about 0.153, which is 3.05 steps, and comes out as 0.15; a raw 800 is
// under half a step and comes out as 0.
float Axis(SDL_GameController* c, SDL_GameControllerAxis axis) {
    const float v = static_cast<float>(SDL_GameControllerGetAxis(c, axis)) / 32767.f;
    return std::round(std::clamp(v, -1.f, 1.f) / kStickStep) * kStickStep;
}

}  // namespace

SdlGamepads::~SdlGamepads() {
    // Controllers are closed while their subsystem is still running.
    for (const Pad& p : pads_) SDL_GameControllerClose(p.controller);
    if (open_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

// A repeated call starts nothing, so the single quit in the destructor balances the single
// successful init.
bool SdlGamepads::Open() {
    if (open_) return true;
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
        Log::Warning("gamepads are not available: {}", SDL_GetError());
        return false;
    }
    open_ = true;
    return true;
}

KeyCode SdlGamepads::ButtonKey(Uint8 button) {
    switch (button) {
        case SDL_CONTROLLER_BUTTON_A:
            return KeyCode::PadA;
        case SDL_CONTROLLER_BUTTON_B:
            return KeyCode::PadB;
        case SDL_CONTROLLER_BUTTON_X:
            return KeyCode::PadX;
        case SDL_CONTROLLER_BUTTON_Y:
            return KeyCode::PadY;
        case SDL_CONTROLLER_BUTTON_BACK:
            return KeyCode::PadBack;
        case SDL_CONTROLLER_BUTTON_START:
            return KeyCode::PadStart;
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
            return KeyCode::PadLeftShoulder;
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
            return KeyCode::PadRightShoulder;
        case SDL_CONTROLLER_BUTTON_DPAD_UP:
            return KeyCode::PadUp;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
            return KeyCode::PadDown;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
            return KeyCode::PadLeft;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
            return KeyCode::PadRight;
        default:
            return KeyCode::None;
    }
}

// Takes a device index, which can shift as pads come and go; the instance id stays with the pad
// while it is connected, so that is what is kept.
void SdlGamepads::Add(int deviceIndex) {
    const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(deviceIndex);
    // SDL counts opens of the same controller, and Remove closes just once, so a pad already held
    // is not opened again.
    if (std::any_of(pads_.begin(), pads_.end(), [&](const Pad& p) { return p.id == id; })) return;
    SDL_GameController* c = SDL_GameControllerOpen(deviceIndex);
    if (!c) {
        Log::Warning("a gamepad could not be opened: {}", SDL_GetError());
        return;
    }
    pads_.push_back({c, id});
    const char* name = SDL_GameControllerName(c);
    Log::Info("gamepad connected: {}", name ? name : "(no name)");
}

void SdlGamepads::Remove(SDL_JoystickID id) {
    const auto it = std::find_if(pads_.begin(), pads_.end(), [&](const Pad& p) { return p.id == id; });
    if (it == pads_.end()) return;
    // The name belongs to the open controller, so it is read before the close.
    const char* name = SDL_GameControllerName(it->controller);
    Log::Info("gamepad removed: {}", name ? name : "(no name)");
    SDL_GameControllerClose(it->controller);
    pads_.erase(it);
    // What the pad held needs no letting go here: SDL sends the releases of its buttons and
    // its axes back in the middle before it reports the pad gone.
}

// An axis event carries one axis, so both are read from the controller to build the whole vector.
void SdlGamepads::StickMoved(SDL_JoystickID id) {
    const auto it = std::find_if(pads_.begin(), pads_.end(), [&](const Pad& p) { return p.id == id; });
    if (it == pads_.end()) return;
    // SDL's y axis points down; the game's stick points up.
    const Vec2 v{Axis(it->controller, SDL_CONTROLLER_AXIS_LEFTX),
                 -Axis(it->controller, SDL_CONTROLLER_AXIS_LEFTY)};
    // Exact comparison works because both sides are rounded to the same steps; moves within a step
    // send nothing.
    if (v == stick_) return;
    stick_ = v;
    Input::SetStick(v);
}

bool SdlGamepads::HandleEvent(const SDL_Event& e) {
    switch (e.type) {
        case SDL_CONTROLLERDEVICEADDED:
            Add(e.cdevice.which);
            return true;
        case SDL_CONTROLLERDEVICEREMOVED:
            Remove(e.cdevice.which);
            return true;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            // A button without a key is still reported as handled, but feeds nothing to Input.
            if (const KeyCode k = ButtonKey(e.cbutton.button); k != KeyCode::None)
                e.type == SDL_CONTROLLERBUTTONDOWN ? Input::KeyDown(k) : Input::KeyUp(k);
            return true;
        case SDL_CONTROLLERAXISMOTION:
            if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX || e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY)
                StickMoved(e.caxis.which);
            return true;
        default:
            return false;
    }
}

}  // namespace mirlobo
