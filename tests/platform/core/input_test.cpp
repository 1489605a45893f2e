// Pointer events as the frames see them: every touch shows Began first and Ended last,
// also when its press and release arrive within one frame.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/input.h"

using namespace mirlobo;

namespace {

// One pointer event a backend sends: 'd' press, 'm' move, 'u' release, at x.
struct Ev {
    char kind;
    float x;
    int finger = 0;
};

void Send(const Ev& e) {
    const Vec2 p{e.x, 100};
    if (e.kind == 'd') Input::PointerDown(p, e.finger);
    if (e.kind == 'm') Input::PointerMove(p, e.finger);
    if (e.kind == 'u') Input::PointerUp(p, e.finger);
}

// What finger 0 looks like in one frame: "B@10" (Began at x 10), "M@", "S@", "E@", "-" (no touch),
// followed by the mouse flags d (down this frame), h (held), u (up this frame).
std::string Frame() {
    std::string s = "-";
    for (const Touch& t : Input::touches())
        if (t.fingerId == 0) {
            const char* phase[] = {"B", "M", "S", "E", "C"};
            s = std::string(phase[static_cast<int>(t.phase)]) + "@" +
                std::to_string(static_cast<int>(t.position.x));
        }
    s += " ";
    if (Input::GetMouseButtonDown(0)) s += "d";
    if (Input::GetMouseButton(0)) s += "h";
    if (Input::GetMouseButtonUp(0)) s += "u";
    return s;
}

struct Case {
    const char* name;
    std::vector<std::vector<Ev>> frames;  // the events that arrive before each frame
    std::vector<std::string> seen;        // what each frame shows
};

class InputTest : public ::testing::Test {
  protected:
    Engine engine;  // the context that holds the input state
    void SetUp() override { Input::Reset(); }
    void TearDown() override { Input::Reset(); }
};
class InputFrames : public InputTest, public ::testing::WithParamInterface<Case> {};

TEST_P(InputFrames, EveryTouchIsSeenPressedThenReleased) {
    const Case& c = GetParam();
    std::vector<std::string> seen;
    for (size_t f = 0; f < c.seen.size(); ++f) {
        Input::BeginFrame();
        if (f < c.frames.size())
            for (const Ev& e : c.frames[f]) Send(e);
        seen.push_back(Frame());
    }
    EXPECT_EQ(seen, c.seen);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, InputFrames,
    ::testing::Values(
        Case{"PressAndReleaseInSeparateFrames", {{{'d', 10}}, {{'u', 10}}}, {"B@10 dh", "E@10 u", "- "}},
        Case{"TapInOneFrameIsAPressThenARelease", {{{'d', 10}, {'u', 10}}}, {"B@10 dh", "E@10 u", "- "}},
        Case{"TapWithAMoveInOneFrameKeepsTheReleasePosition",
             {{{'d', 10}, {'m', 30}, {'u', 40}}},
             {"B@30 dh", "E@40 u", "- "}},
        Case{"ReleaseAndNewPressInOneFrame",
             {{{'d', 10}}, {{'u', 20}, {'d', 50}}, {}, {}, {{'u', 50}}},
             {"B@10 dh", "E@20 u", "B@50 dh", "S@50 h", "E@50 u", "- "}},
        Case{"TwoTapsInOneFrameAreBothSeen",
             {{{'d', 10}, {'u', 10}, {'d', 60}, {'u', 60}}},
             {"B@10 dh", "E@10 u", "B@60 dh", "E@60 u", "- "}},
        Case{"HeldBackEventsKeepTheirOrderBehindLaterOnes",
             {{{'d', 10}, {'u', 10}, {'d', 60}}, {{'m', 70}}, {{'u', 80}}},
             {"B@10 dh", "E@10 u", "B@70 dh", "E@80 u", "- "}},
        Case{"AnotherFingerIsNotHeldBack",
             {{{'d', 10}, {'u', 10}, {'d', 90, 1}}},
             {"B@10 dh", "E@10 u", "- "}}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(InputTest, AnotherFingerPressesInItsOwnFrame) {
    Input::BeginFrame();
    Input::PointerDown({10, 0}, 0);
    Input::PointerUp({10, 0}, 0);
    Input::PointerDown({90, 0}, 1);
    ASSERT_EQ(Input::touchCount(), 2);
    EXPECT_EQ(Input::GetTouch(1).fingerId, 1);
    EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Began);
}

TEST_F(InputTest, ResetDropsHeldBackEvents) {
    Input::BeginFrame();
    Input::PointerDown({10, 0});
    Input::PointerUp({10, 0});
    Input::Reset();
    Input::BeginFrame();
    EXPECT_EQ(Input::touchCount(), 0);
    EXPECT_FALSE(Input::GetMouseButtonUp(0));
}

// A frame sees not only where a touch is but every place it went to since the frame before,
// in order: a fast swipe sends several moves in one frame.
TEST_F(InputTest, EachFrameListsEveryPlaceTheTouchWentTo) {
    struct PathCase {
        const char* name;
        std::vector<std::vector<Ev>> frames;
        std::vector<std::vector<float>> paths;  // finger 0's path (x) in each frame
    };
    const std::vector<PathCase> cases = {
        {"press and moves in one frame", {{{'d', 10}, {'m', 30}, {'m', 40}}, {}}, {{10, 30, 40}, {}}},
        {"several moves in a frame, one of them going nowhere",
         {{{'d', 10}}, {{'m', 20}, {'m', 30}, {'m', 30}, {'m', 40}}, {{'m', 50}}},
         {{10}, {20, 30, 40}, {50}}},
        {"moves and the release in one frame", {{{'d', 10}}, {{'m', 20}, {'u', 50}}}, {{10}, {20, 50}}},
        {"a release where the finger is", {{{'d', 10}}, {{'m', 20}, {'u', 20}}}, {{10}, {20}}},
        {"a tap with a move in one frame", {{{'d', 10}, {'m', 30}, {'u', 40}}, {}}, {{10, 30}, {40}}},
        {"another finger's moves are its own", {{{'d', 10}, {'d', 90, 1}, {'m', 80, 1}}, {}}, {{10}, {}}},
    };
    for (const PathCase& c : cases) {
        SCOPED_TRACE(c.name);
        Input::Reset();
        for (size_t f = 0; f < c.paths.size(); ++f) {
            Input::BeginFrame();
            if (f < c.frames.size())
                for (const Ev& e : c.frames[f]) Send(e);
            std::vector<float> path;
            for (const Touch& t : Input::touches())
                if (t.fingerId == 0)
                    for (const Vec2& p : t.path) path.push_back(p.x);
            EXPECT_EQ(path, c.paths[f]) << "frame " << f;
            for (const Touch& t : Input::touches())
                if (!t.path.empty()) {
                    EXPECT_EQ(t.path.back(), t.position) << "the path ends where the touch is";
                }
        }
    }
}

}  // namespace
