// A gamepad as SDL's game controller interface reports it, played by SDL's virtual joystick on
// the dummy video driver: connected while the game runs, its buttons and stick reach the game
// as pad keys, and pulled out with a button held it leaves nothing held.
#include "platform/sdl/sdl_gamepads.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/core/engine.h"
#include "platform/core/input.h"
#include "platform/sdl/sdl_window.h"

using namespace mirlobo;

namespace {

class SdlGamepadsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        // The dummy window never has the focus, and SDL keeps a pad's events from a window
        // without it (a pad pressed while the player is in another program does nothing).
        SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
        WindowOptions o;
        o.width = 540;
        o.height = 960;
        o.software = true;
        o.vsync = false;
        if (!window.Open(o)) GTEST_SKIP() << "no dummy video driver: " << SDL_GetError();
    }
    void TearDown() override {
        if (joystick) SDL_JoystickClose(joystick);
        if (device >= 0) SDL_JoystickDetachVirtual(device);
        unsetenv("SDL_VIDEODRIVER");
        SDL_ResetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS);
    }
    // A virtual pad with every button and axis of SDL's game controllers, plugged in.
    void Plug() {
        SDL_VirtualJoystickDesc desc{};
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        desc.naxes = SDL_CONTROLLER_AXIS_MAX;
        desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        desc.name = "Test pad";
        device = SDL_JoystickAttachVirtualEx(&desc);
        ASSERT_GE(device, 0) << SDL_GetError();
        joystick = SDL_JoystickOpen(device);
        ASSERT_NE(joystick, nullptr) << SDL_GetError();
    }
    void Frame() {
        ASSERT_TRUE(window.PumpEvents(engine));
        engine.Tick(1.f / 60);
    }

    Engine engine;
    SdlWindow window;
    int device = -1;
    SDL_Joystick* joystick = nullptr;
};

TEST_F(SdlGamepadsTest, APadPluggedInWhilePlayingPressesPadKeysAndLetsGoWhenPulledOut) {
    Frame();
    Plug();
    Frame();
    ASSERT_TRUE(SDL_IsGameController(device)) << "the virtual pad has a game controller mapping";
    ASSERT_NE(SDL_GameControllerFromInstanceID(SDL_JoystickInstanceID(joystick)), nullptr)
        << "the window opened it";

    struct Case {
        SDL_GameControllerButton button;
        KeyCode key;
    };
    for (const Case c :
         {Case{SDL_CONTROLLER_BUTTON_A, KeyCode::PadA}, Case{SDL_CONTROLLER_BUTTON_B, KeyCode::PadB},
          Case{SDL_CONTROLLER_BUTTON_START, KeyCode::PadStart},
          Case{SDL_CONTROLLER_BUTTON_BACK, KeyCode::PadBack},
          Case{SDL_CONTROLLER_BUTTON_DPAD_LEFT, KeyCode::PadLeft},
          Case{SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, KeyCode::PadRightShoulder}}) {
        SCOPED_TRACE(KeyName(c.key));
        ASSERT_EQ(SDL_JoystickSetVirtualButton(joystick, c.button, 1), 0) << SDL_GetError();
        Frame();
        EXPECT_TRUE(Input::GetKeyDown(c.key));
        EXPECT_FALSE(Input::pointerLast()) << "the pad brings the keyboard's cursor back";
        ASSERT_EQ(SDL_JoystickSetVirtualButton(joystick, c.button, 0), 0);
        Frame();
        EXPECT_TRUE(Input::GetKeyUp(c.key));
    }

    // The left stick up and to the right: both of the stick's keys, y pointing up.
    ASSERT_EQ(SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_LEFTX, 30000), 0);
    ASSERT_EQ(SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_LEFTY, -30000), 0);
    Frame();
    EXPECT_GT(Input::stick().x, 0.85f);
    EXPECT_GT(Input::stick().y, 0.85f);
    EXPECT_TRUE(Input::GetKey(KeyCode::PadStickRight));
    EXPECT_TRUE(Input::GetKey(KeyCode::PadStickUp));

    // Pulled out with A held and the stick pushed: nothing stays held.
    ASSERT_EQ(SDL_JoystickSetVirtualButton(joystick, SDL_CONTROLLER_BUTTON_A, 1), 0);
    Frame();
    ASSERT_TRUE(Input::GetKey(KeyCode::PadA));
    SDL_JoystickClose(joystick);
    joystick = nullptr;
    ASSERT_EQ(SDL_JoystickDetachVirtual(device), 0);
    device = -1;
    Frame();
    EXPECT_FALSE(Input::GetKey(KeyCode::PadA));
    EXPECT_FALSE(Input::GetKey(KeyCode::PadStickRight));
    EXPECT_EQ(Input::stick(), (Vec2{0, 0}));

    // Plugged in again, it works again.
    Plug();
    Frame();
    ASSERT_EQ(SDL_JoystickSetVirtualButton(joystick, SDL_CONTROLLER_BUTTON_Y, 1), 0);
    Frame();
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::PadY));
}

}  // namespace
