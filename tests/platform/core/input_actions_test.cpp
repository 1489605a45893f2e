// Actions from keys and the pad's stick, frame by frame: presses, repeats on the real-time
// clock, the eight-way step with its chord window, used-up keys and the pointer flag.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/input_actions.h"
#include "platform/core/time.h"

using namespace mirlobo;

namespace {

constexpr const char* kActionNames[] = {"Up",       "Down",      "Left",      "Right",  "Confirm",  "Back",
                                        "DropLast", "FocusNext", "FocusPrev", "PageUp", "PageDown", "Pause",
                                        "Boost1",   "Boost2",    "Boost3",    "Boost4", "Boost5"};
static_assert(std::size(kActionNames) == static_cast<size_t>(Action::Count));

// What one frame shows: the pressed actions, the released ones after '/', the step as
// "x,y" after '>' when there is one. "" for nothing.
std::string Seen() {
    std::string pressed, released;
    for (int i = 0; i < static_cast<int>(Action::Count); ++i) {
        const Action a = static_cast<Action>(i);
        if (InputActions::Pressed(a)) pressed += std::string(pressed.empty() ? "" : " ") + kActionNames[i];
        if (InputActions::Released(a)) released += std::string(released.empty() ? "" : " ") + kActionNames[i];
    }
    std::string s = pressed;
    if (!released.empty()) s += "/" + released;
    if (const Step st = InputActions::DirectionStep())
        s += ">" + std::to_string(st.x) + "," + std::to_string(st.y);
    return s;
}

// One frame's input: words "+Key" (down), "-Key" (up), "stick:X,Y", "pause" (time scale 0
// from now on), "consume:Action" (after the frame ran, as a reader that used the press), and
// "xN" repeats the frame (with no new input) N times in all, each recorded.
struct Case {
    const char* name;
    std::vector<std::string> frames;
    std::string expected;  // the frames' Seen() joined by " | "
};

class InputActionsTest : public ::testing::TestWithParam<Case> {
  protected:
    Engine engine;
    void SetUp() override { Input::Reset(); }
    void TearDown() override {
        Input::Reset();
        Time::timeScale() = 1;
    }
};

TEST_P(InputActionsTest, FramesShowActions) {
    std::vector<std::string> seen;
    for (const std::string& frame : GetParam().frames) {
        std::istringstream words(frame);
        std::string w;
        int times = 1;
        std::vector<Action> consume;
        Input::BeginFrame();
        while (words >> w) {
            if (w[0] == '+' || w[0] == '-') {
                const KeyCode k = KeyFromName(w.substr(1));
                ASSERT_NE(k, KeyCode::None) << w;
                w[0] == '+' ? Input::KeyDown(k) : Input::KeyUp(k);
            } else if (w.starts_with("stick:")) {
                float x = 0, y = 0;
                ASSERT_EQ(std::sscanf(w.c_str() + 6, "%f,%f", &x, &y), 2) << w;
                Input::SetStick({x, y});
            } else if (w == "pause") {
                Time::timeScale() = 0;
            } else if (w.starts_with("consume:")) {
                const std::string name = w.substr(8);
                for (int i = 0; i < static_cast<int>(Action::Count); ++i)
                    if (name == kActionNames[i]) consume.push_back(static_cast<Action>(i));
                ASSERT_FALSE(consume.empty()) << w;
            } else if (w[0] == 'x') {
                times = std::stoi(w.substr(1));
            } else {
                FAIL() << "bad word " << w;
            }
        }
        for (int i = 0; i < times; ++i) {
            if (i > 0) Input::BeginFrame();
            engine.Tick(1.f / 60);
            seen.push_back(Seen());
            for (Action a : consume) InputActions::Consume(a);
            consume.clear();
        }
    }
    // Runs of empty frames are written "(N)".
    std::string joined;
    for (size_t i = 0; i < seen.size();) {
        std::string part = seen[i];
        size_t n = 1;
        if (part.empty()) {
            while (i + n < seen.size() && seen[i + n].empty()) ++n;
            part = "(" + std::to_string(n) + ")";
        }
        joined += (joined.empty() ? "" : " | ") + part;
        i += n;
    }
    EXPECT_EQ(joined, GetParam().expected);
}

// At 60 frames a second: the chord window (0.05 s) ends on the third frame after the press,
// the first repeat comes 21 frames after it (0.35 s) and then every 5.4 frames (0.09 s);
// letting go of one key of a diagonal starts the repeat again for the other.
INSTANTIATE_TEST_SUITE_P(
    Keys, InputActionsTest,
    ::testing::Values(
        Case{"TapStepsOnRelease", {"+Up", "-Up", ""}, "Up | /Up>0,1 | (1)"},
        Case{"LoneKeyWaitsOutTheChordWindow", {"+Right", "x3", "-Right"}, "Right | (2) | >1,0 | /Right"},
        Case{"SecondKeyWithinTheWindowMakesOneDiagonal",
             {"+Up", "+Right", "-Up -Right"},
             "Up | Right>1,1 | /Up Right"},
        Case{"KeypadDiagonalStepsAtOnce", {"+Keypad7", "-Keypad7"}, "Up Left>-1,1 | /Up Left"},
        Case{"HeldKeyRepeatsOnTheRealClockWhilePaused",
             {"pause +Down", "x35", "-Down"},
             "Down | (2) | >0,-1 | (17) | Down>0,-1 | (5) | Down>0,-1 | (4) | Down>0,-1 | (3) | /Down"},
        Case{"LettingGoOfOneKeyOfADiagonalIsNoStep",
             {"+Up +Right", "-Right", "x25"},
             "Up Right>1,1 | /Right | (19) | Up | >0,1 | (4)"},
        Case{"ShiftTabGoesBack",
             {"+Tab", "-Tab", "+Shift", "+Tab", "-Tab -Shift"},
             "FocusNext | /FocusNext FocusPrev | (1) | FocusPrev | /FocusNext FocusPrev"},
        Case{"ConsumedKeyIsQuietForEveryActionUntilReleased",
             {"+PadB consume:DropLast", "", "-PadB", "", "+PadB", "-PadB"},
             "Back DropLast | (3) | Back DropLast | /Back DropLast"},
        // Pressed again in the frame right after its release: a new press, not the used one.
        Case{"ConsumedKeyPressedAgainAtOnceActs",
             {"+PadB consume:DropLast", "-PadB", "+PadB", "-PadB"},
             "Back DropLast | (1) | Back DropLast | /Back DropLast"},
        Case{"ConfirmBackAndBoostsDoNotRepeat",
             {"+Space +3 +Escape", "x40", "-Space -3 -Escape"},
             "Confirm Back Boost3 | (40) | /Confirm Back Boost3"},
        Case{"StickSectorsWithHysteresis",
             {"stick:0.7,0.7", "stick:0.4,0", "stick:0.3,0", "stick:0.45,0", "stick:0,-0.9", "stick:0,0"},
             "Up Right>1,1 | /Up | /Right | (1) | Down | /Down>0,-1"}),
    [](const ::testing::TestParamInfo<Case>& p) { return std::string(p.param.name); });

TEST(InputActionsPointer, PointerHidesTheCursorAndAnActionKeyBringsItBack) {
    Engine engine;
    Input::Reset();
    auto frame = [&] {
        engine.Tick(1.f / 60);
        const bool pointer = InputActions::pointerLast();
        Input::BeginFrame();
        return pointer;
    };
    EXPECT_TRUE(frame()) << "a fresh start shows no cursor";
    Input::KeyDown(KeyCode::F11);
    EXPECT_TRUE(frame()) << "a key that serves no action";
    Input::KeyDown(KeyCode::Left);
    EXPECT_FALSE(frame());
    Input::PointerMove({10, 10});
    EXPECT_TRUE(frame()) << "the mouse moved";
    Input::SetStick({0, 0.2f});
    EXPECT_TRUE(frame()) << "a stick resting inside its dead zone";
    Input::SetStick({0, 0.8f});
    EXPECT_FALSE(frame());
    Input::PointerDown({10, 10});
    EXPECT_TRUE(frame()) << "a press where the mouse already was";
    Input::KeyDown(KeyCode::PadA);
    EXPECT_FALSE(frame());
    Input::Reset();
}

}  // namespace
