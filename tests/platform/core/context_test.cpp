/*
 * Checks that a Context makes one slot per type on demand, and that a ContextScope decides which
 * context Time and Random act on. Slot types that log their construction and destruction show the
 * lifetimes, while the other tests write through the static calls inside a scope and read the
 * result back from the context. Scopes nest within a thread and do not carry over to a new one.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "platform/core/context.h"
#include "platform/core/random.h"
#include "platform/core/time.h"

using namespace mirlobo;

namespace {

// Records the order in which slots of a context are made and destroyed.
std::vector<std::string>* g_journal = nullptr;
// Both journal types write through g_journal without a null check, so it must point at a live
// vector until the context holding them is gone.
struct First {
    First() { g_journal->push_back("make First"); }
    ~First() { g_journal->push_back("destroy First"); }
    int value = 7;
};
struct Second {
    Second() { g_journal->push_back("make Second"); }
    ~Second() { g_journal->push_back("destroy Second"); }
};

TEST(ContextTest, SlotsAreMadeOnFirstUseAndDestroyedWithTheContextNewestFirst) {
    std::vector<std::string> journal;
    g_journal = &journal;
    {
        Context c;
        // Find only looks: it returns null and makes nothing, as the empty journal shows.
        EXPECT_EQ(c.Find<First>(), nullptr);
        EXPECT_TRUE(journal.empty());
        // Second is requested before First, so the journal follows the order of use and not that
        // of declaration.
        c.Get<Second>();
        First& f = c.Get<First>();
        EXPECT_EQ(f.value, 7);
        f.value = 9;
        EXPECT_EQ(&c.Get<First>(), &f);  // the same object on later uses
        EXPECT_EQ(c.Find<First>(), &f);
        EXPECT_EQ(c.slotCount(), 2);
        EXPECT_EQ(journal, (std::vector<std::string>{"make Second", "make First"}));
    }
    EXPECT_EQ(journal,
              (std::vector<std::string>{"make Second", "make First", "destroy First", "destroy Second"}));
    g_journal = nullptr;
}

TEST(ContextTest, TwoContextsKeepTheirOwnState) {
    Context a, b;
    a.Get<int>() = 1;
    b.Get<int>() = 2;
    {
        ContextScope sa(a);
        Time::timeScale() = 0;
        Random::InitState(5);
    }
    {
        ContextScope sb(b);
        EXPECT_EQ(Time::timeScale(), 1);
        // Both generators get seed 5 and b draws first. With a shared generator, a's draw below
        // would be the second of the sequence.
        Random::InitState(5);
        const int fromB = Random::Range(0, 1000000);
        // This scope is nested in sb's and ends first, so the contexts are restored in reverse
        // order.
        ContextScope sa(a);
        EXPECT_EQ(Random::Range(0, 1000000), fromB);  // a's generator did not move with b's
    }
    EXPECT_EQ(a.Get<int>(), 1);
    EXPECT_EQ(b.Get<int>(), 2);
    EXPECT_EQ(a.time.timeScale, 0);
    EXPECT_EQ(b.time.timeScale, 1);
}

TEST(ContextTest, ScopesNestAndRestoreThePreviousContext) {
    Context* outer = Context::TryCurrent();  // the test's own context
    ASSERT_NE(outer, nullptr);
    Context a, b;
    {
        ContextScope sa(a);
        EXPECT_EQ(&Context::Current(), &a);
        {
            ContextScope sb(b);
            EXPECT_EQ(&Context::Current(), &b);
        }
        EXPECT_EQ(&Context::Current(), &a);
    }
    EXPECT_EQ(Context::TryCurrent(), outer);
}

TEST(ContextTest, EachThreadHasItsOwnCurrentContext) {
    Context mine;
    ContextScope scope(mine);
    // Starts non-null, so the null check below proves that the thread wrote to it.
    Context* seen = &mine;
    std::thread([&] { seen = Context::TryCurrent(); }).join();
    EXPECT_EQ(seen, nullptr);  // a new thread starts with none
    EXPECT_EQ(&Context::Current(), &mine);
}

TEST(ContextDeathTest, UsingStateWithNoContextStopsTheProgram) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The write needs a fresh thread, because the test's own thread already has a current context.
    EXPECT_DEATH({ std::thread([] { Time::deltaTime() = 1; }).join(); }, "no current Context");
}

TEST(ContextTest, ANewContextStartsFromTheDefaults) {
    // Draws from whichever context is current at the call, so each call must come inside the right
    // scope. The wide range makes a chance match of four numbers very unlikely.
    const auto firstDraws = [] {
        std::vector<int> v;
        for (int k = 0; k < 4; ++k) v.push_back(Random::Range(0, 1 << 30));
        return v;
    };
    std::vector<int> before;
    {
        Context c;
        ContextScope s(c);
        before = firstDraws();
        Time::time() = 12;
        Time::frameCount() = 40;
    }
    Context fresh;
    ContextScope s(fresh);
    EXPECT_EQ(Time::time(), 0);
    EXPECT_EQ(Time::frameCount(), 0);
    EXPECT_EQ(Time::timeScale(), 1);
    EXPECT_EQ(firstDraws(), before);  // the generator starts again from the default seed
}

}  // namespace
