/*
 * Checks events, the random generator and log capture. The event tests change the listener list
 * while it is being raised and let a Subscription end by scope, then look at which listeners ran.
 * The random tests set a fixed seed first, so their statistical bounds give the same result on
 * every run.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <vector>

#include "platform/core/event.h"
#include "platform/core/log.h"
#include "platform/core/random.h"

using namespace mirlobo;

TEST(EventTest, RaisingWithoutListenersDoesNothing) {
    Event<int> e;
    e.Invoke(3);
    EXPECT_EQ(e.Count(), 0);
}

TEST(EventTest, ListenersAddedOrRemovedWhileRaising) {
    Event<> e;
    std::vector<int> calls;
    // Declared ahead of the listeners, which capture the ids by reference and use them only once
    // Invoke runs.
    ListenerId second = 0, third = 0;
    e.Add([&] {
        calls.push_back(1);
        e.Remove(second);                    // removed before its turn: not called
        e.Add([&] { calls.push_back(4); });  // added meanwhile: waits for the next raise
    });
    second = e.Add([&] { calls.push_back(2); });
    third = e.Add([&] {
        calls.push_back(3);
        e.Remove(third);  // a listener may remove itself
    });
    e.Invoke();
    EXPECT_EQ(calls, (std::vector<int>{1, 3}));
    calls.clear();
    e.Invoke();
    // This raise removes an id that is already gone, which is harmless, and adds another listener
    // that waits in turn, so 4 appears once.
    EXPECT_EQ(calls, (std::vector<int>{1, 4}));
}

TEST(EventTest, SubscriptionUnsubscribesOnReset) {
    Event<int> e;
    int sum = 0;
    {
        Subscription s(e, [&](int v) { sum += v; });
        e(2);
        // The move hands over the registration without doubling or dropping it: 2 + 3 = 5, and the
        // end of the block unsubscribes.
        Subscription moved = std::move(s);
        e(3);
    }
    e(100);
    EXPECT_EQ(sum, 5);
    EXPECT_EQ(e.Count(), 0);
}

TEST(RandomTest, IntegerRangesExcludeTheUpperBound) {
    Random::InitState(7);
    std::map<int, int> seen;
    for (int i = 0; i < 6000; ++i) ++seen[Random::Range(0, 6)];
    EXPECT_EQ(seen.size(), 6u);
    EXPECT_EQ(seen.begin()->first, 0);
    EXPECT_EQ(seen.rbegin()->first, 5);
    // Each of the six values should come up about 1000 times in 6000 draws, so 800 leaves ample
    // room.
    for (auto& [v, n] : seen) EXPECT_GT(n, 800) << v;
    // An empty or reversed range gives back its first argument.
    EXPECT_EQ(Random::Range(4, 4), 4);
    EXPECT_EQ(Random::Range(5, 2), 5);
    for (int i = 0; i < 100; ++i) {
        const int v = Random::Range(-3, -1);
        EXPECT_TRUE(v == -3 || v == -2);
    }
}

TEST(RandomTest, FloatRangesIncludeBothBounds) {
    Random::InitState(1);
    // Each starts at the opposite end, so the first draws replace them.
    float lo = 1, hi = 0;
    for (int i = 0; i < 200000; ++i) {
        const float v = Random::Range(0.f, 1.f);
        ASSERT_GE(v, 0.f);
        ASSERT_LE(v, 1.f);
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    }
    // About 20 of 200000 draws should fall within 1e-4 of each end.
    EXPECT_LT(lo, 1e-4f);
    EXPECT_GT(hi, 1 - 1e-4f);
    EXPECT_EQ(Random::Range(2.f, 2.f), 2.f);
}

TEST(RandomTest, SameSeedSameSequence) {
    auto draw = [] {
        std::vector<int> v;
        for (int i = 0; i < 20; ++i) v.push_back(Random::Range(0, 1000));
        return v;
    };
    Random::InitState(42);
    auto a = draw();
    Random::InitState(42);
    auto b = draw();
    Random::InitState(43);
    auto c = draw();
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
}

TEST(RandomTest, UnitShapesStayInside) {
    Random::InitState(3);
    for (int i = 0; i < 1000; ++i) {
        EXPECT_LE(Random::insideUnitCircle().magnitude(), 1.f);
        EXPECT_LE(Random::insideUnitSphere().magnitude(), 1.f);
    }
}

TEST(LogTest, CaptureSeesLinesByLevel) {
    LogCapture cap;
    Log::Info("loaded {}", 12);
    Log::Error("broken {}", "Levels/3");
    EXPECT_TRUE(cap.Contains("loaded 12"));
    EXPECT_FALSE(cap.Contains("loaded 12", LogLevel::Warning));
    // The search runs on the formatted line, "broken Levels/3", so text from an argument is found
    // too.
    EXPECT_EQ(cap.Count("Levels/3", LogLevel::Error), 1);
}
