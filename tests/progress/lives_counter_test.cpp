#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>

#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/io/language_table.h"

#include "progress_fixture.h"

using namespace mirlobo;
using mirlobo::testing::ProgressTest;

namespace {

using LivesCounterTest = ProgressTest;

// A stepped frame takes its own length off the timer, which is why many expected values are a
// frame or two short of a round number.
constexpr float kFrame = HeadlessRunner::kFrame;

// What the first frame of the map makes of a saved game: the time away is counted once.
TEST_F(LivesCounterTest, TheTimeAwayIsCountedWhenTheMapShows) {
    // When the time away covers the timer, one life is given and a full 960 seconds begin; the
    // surplus is dropped, so 1000 s against 500 does not shorten the next interval. A remainder
    // under one second counts as run out: 100.5 - 100 = 0.5 gives the life. An absent, unusable or
    // future departure takes nothing off, and a timer of 0 then becomes a full interval.
    struct Case {
        const char* what;
        int lives;
        float timer;                    // stored seconds to the next life
        std::optional<std::string> at;  // stored departure; nullopt: the time now
        double away;                    // seconds the clock moves after the departure
        int livesAfter;
        float timerAfter;  // after the first frame, to within a tenth of a second
    } cases[] = {
        {"1000 s away with 500 s to go: one life, the clock starts again", 3, 500, std::nullopt, 1000, 4,
         960 - kFrame},
        {"100 s away with 500 s to go", 3, 500, std::nullopt, 100, 3, 400 - kFrame},
        {"less than a second left is a life", 4, 100.5f, std::nullopt, 100, 5, 960 - kFrame},
        {"no departure recorded: the stored timer goes on", 3, 500, "", 5000, 3, 500 - kFrame},
        {"no departure recorded and no timer: a full interval", 3, 0, "", 5000, 3, 960 - kFrame},
        {"the smallest date is no departure either", 3, 300, "0001-01-01T00:00:00", 5000, 3, 300 - kFrame},
        // The clock was put back an hour since the departure: no life, and the countdown
        // does not grow by the hour.
        {"the clock moved back", 3, 500, std::nullopt, -3600, 3, 500 - kFrame},
        {"the clock moved back with no timer", 3, 0, std::nullopt, -3600, 3, 960 - kFrame},
        {"a departure in the future", 3, 500, "2250-01-01T00:00:00", 0, 3, 500 - kFrame},
        {"a departure centuries ago", 3, 500, "1700-01-01T00:00:00", 0, 4, 0},
        {"a departure beyond the years a time holds counts as none", 3, 500, "2999-01-01T00:00:00", 0, 3,
         500 - kFrame},
    };
    for (const Case& c : cases) {
        Settings::DeleteAll();
        // The departure is written before the clock moves, so the shift that follows is the time
        // away.
        SavedGame(c.lives, c.timer, c.at ? *c.at : FormatLocalIso(WallClock::Now()));
        WallClock::Shift(c.away);
        InitScript* init = MakeInitScript();
        LIFESAddCounter* counter = MakeCounter();
        runner.Step();
        EXPECT_EQ(InitScript::lifes(), c.livesAfter) << c.what;
        EXPECT_NEAR(InitScript::RestLifeTimer(), c.timerAfter, 0.1) << c.what;
        // After a departure centuries ago, the first frame gives one life and leaves the timer at
        // 0 with startTimer still false, so the catch-up goes on in the next frame.
        EXPECT_EQ(counter->startTimer, c.timerAfter > 0) << c.what << ": the catch-up is over";
        EXPECT_EQ(counter->isFull, c.livesAfter == 5) << c.what;
        EXPECT_EQ(Stored<int>(kLifesKey), c.livesAfter) << c.what;
        Destroy(counter->gameObject());
        Destroy(init->gameObject());
        runner.Step();
        // Shifts add up, so this one is taken back before the next case.
        WallClock::Shift(-c.away);
    }
}

// 40 minutes are 2400 seconds, or two and a half intervals of 960. The two missing lives therefore
// arrive in two frames, 3 to 4 and 4 to 5, and the cap ends the catch-up.
TEST_F(LivesCounterTest, LongAwayTheMissingLivesComeOnePerFrameAndNoMore) {
    SavedGame(3, 0, FormatLocalIso(WallClock::Now()));
    WallClock::Shift(40 * 60);
    MakeInitScript();
    LIFESAddCounter* counter = MakeCounter();
    runner.Step();
    EXPECT_EQ(InitScript::lifes(), 4);
    EXPECT_FALSE(counter->startTimer);
    EXPECT_FALSE(counter->isFull);
    runner.Step();
    EXPECT_EQ(InitScript::lifes(), 5);
    EXPECT_TRUE(counter->isFull);
    EXPECT_EQ(Label(counter), "Full");
    // A clock moved years ahead still gives only the missing lives.
    InitScript::lifes() = 1;
    // Disabling and enabling the counter makes it catch up again. Four lives are missing, so the
    // ten frames below leave room for more if the cap did not hold.
    counter->SetEnabled(false);
    counter->SetEnabled(true);
    WallClock::Shift(86400.0 * 365 * 10);
    runner.Step(10);
    EXPECT_EQ(InitScript::lifes(), 5);
    EXPECT_EQ(Label(counter), "Full");
}

// The text is not in the ISO form, so no time away is counted and the timer loses just the five
// frames. The bad date is replaced in memory by one that can be read, and the warning appears
// once, not once a frame.
TEST_F(LivesCounterTest, AStoredDepartureThatDoesNotReadCountsAsNoneWithOneWarning) {
    SavedGame(3, 500, "24/12/2026 11:14:25");
    LogCapture log;
    MakeInitScript();
    MakeCounter();
    runner.Step(5);
    EXPECT_EQ(InitScript::lifes(), 3);
    EXPECT_NEAR(InitScript::RestLifeTimer(), 500 - 5 * kFrame, 0.1);
    EXPECT_EQ(log.Count("24/12/2026 11:14:25", LogLevel::Warning), 1);
    EXPECT_EQ(log.Count("DateOfExit", LogLevel::Warning), 1);
    EXPECT_TRUE(ParseLocalIso(InitScript::DateOfExit()));
}

TEST_F(LivesCounterTest, TheLabelCountsDownInMinutesOrHours) {
    // The stored timer is read within the interval, so the longer times come with a longer
    // interval.
    struct Case {
        float hours;    // TotalTimeForRestLifeHours
        float minutes;  // TotalTimeForRestLifeMin (and 60 seconds)
        float timer;    // a little more than the label shows: the first frame takes its share
        const char* label;
    } cases[] = {
        {1, 15, 3599.5f, "00:59:59"}, {1, 15, 3725.5f, "01:02:05"}, {0, 16, 960.5f, "16:00"},
        {0, 70, 3700.5f, "61:40"},    {0, 15, 59.5f, "00:59"},      {0, 15, 1.5f, "00:01"},
    };
    for (const Case& c : cases) {
        Settings::DeleteAll();
        SavedGame(4, c.timer, FormatLocalIso(WallClock::Now()));
        InitScript* init = MakeInitScript([&](InitScript& s) {
            s.TotalTimeForRestLifeHours = c.hours;
            s.TotalTimeForRestLifeMin = c.minutes;
        });
        LIFESAddCounter* counter = MakeCounter();
        runner.Step();
        EXPECT_EQ(Label(counter), c.label) << c.timer;
        EXPECT_EQ(counter->TotalTimeForRestLife, c.hours * 3600 + c.minutes * 60 + 60);
        Destroy(counter->gameObject());
        Destroy(init->gameObject());
        runner.Step();
    }
}

// 1800 frames are 30 seconds, and 100.5 - 30 = 70.5 must be left although the time scale is 0. The
// label drops the half second and shows 01:10.
TEST_F(LivesCounterTest, TheClockRunsOnRealTimeAlsoWhenTheGameStandsStill) {
    SavedGame(4, 100.5f, FormatLocalIso(WallClock::Now()));
    MakeInitScript();
    LIFESAddCounter* counter = MakeCounter();
    Time::timeScale() = 0;
    runner.Step(60 * 30);
    Time::timeScale() = 1;
    EXPECT_NEAR(InitScript::RestLifeTimer(), 70.5, 0.2);
    EXPECT_EQ(Label(counter), "01:10");
}

// At the cap the clock goes on in whole intervals (a clock that ran out starts again at the
// next tick) without granting anything; a spent life waits for the interval under way.
TEST_F(LivesCounterTest, AFullCounterKeepsCountingIntervalsWithoutALife) {
    SavedGame(5, 10, FormatLocalIso(WallClock::Now()));
    InitScript* init = MakeInitScript();
    LIFESAddCounter* counter = MakeCounter();
    // Marks the catch-up as done, so the frames below start from the stored 10 seconds.
    counter->startTimer = true;
    runner.Step(60 * 20);
    EXPECT_EQ(InitScript::lifes(), 5) << "no life above the cap";
    // The 10 seconds run out, a new interval of 960 begins, and the other 10 of the 20 seconds
    // come off it.
    EXPECT_NEAR(InitScript::RestLifeTimer(), 950, 0.2);
    EXPECT_EQ(Label(counter), "Full");
    init->SpendLife(1);
    runner.Step();
    // Spending a life does not restart the interval: the next life comes after the rest of it, not
    // after a full 960 seconds. Just under 950 s shows as 15:49.
    EXPECT_NEAR(InitScript::RestLifeTimer(), 950 - kFrame, 0.2);
    EXPECT_EQ(Label(counter), "15:49");
    counter->ResetTimer();
    EXPECT_EQ(InitScript::RestLifeTimer(), 960);
}

TEST_F(LivesCounterTest, TimeOnALevelIsCountedWhenTheMapComesBack) {
    SavedGame(4, 900, FormatLocalIso(WallClock::Now()));
    InitScript* init = MakeInitScript();
    LIFESAddCounter* counter = MakeCounter();
    runner.Step();
    // The departure has to be noted before the map is hidden, as the return measures the time away
    // from it: 900 - 300 = 600, less the frames before and after.
    init->MarkDeparture();  // the map is hidden to show a level
    counter->gameObject()->SetActive(false);
    WallClock::Shift(5 * 60);
    runner.Step();
    counter->gameObject()->SetActive(true);
    runner.Step();
    EXPECT_NEAR(InitScript::RestLifeTimer(), 600 - 2 * kFrame, 0.1);
}

TEST_F(LivesCounterTest, APauseNotesTheDepartureAndTheResumeCountsTheTimeAway) {
    SavedGame(3, 900, FormatLocalIso(WallClock::Now()));
    MakeInitScript();
    LIFESAddCounter* counter = MakeCounter();
    runner.Step();
    // Moves the clock off the time of the saved departure, so the pause has to note a new one.
    // These 3 seconds are not taken off the timer, which runs by frames: 900 - 600 = 300.
    WallClock::Shift(3);
    engine.ApplicationPause(true);
    EXPECT_EQ(InitScript::DateOfExit(), FormatLocalIso(WallClock::Now()));
    EXPECT_EQ(Stored<std::string>(kDateOfExitKey), InitScript::DateOfExit());
    WallClock::Shift(10 * 60);
    engine.ApplicationPause(false);
    // The resume itself takes nothing off; it reopens the catch-up, which the next frame carries
    // out.
    EXPECT_FALSE(counter->startTimer);
    runner.Step();
    EXPECT_NEAR(InitScript::RestLifeTimer(), 300 - 2 * kFrame, 0.1);
    WallClock::Shift(60);
    engine.ApplicationQuit();
    EXPECT_EQ(InitScript::DateOfExit(), FormatLocalIso(WallClock::Now()));
}

// With no counter assigned, the display follows First, the counter made earliest. An assigned
// counter takes its place. The label is empty when the lives are full or no counter exists.
TEST_F(LivesCounterTest, TheNextLifeLabelRepeatsTheCountdownAfterItsLegend) {
    SavedGame(4, 600.5f, FormatLocalIso(WallClock::Now()));
    MakeInitScript();
    LIFESAddCounter* first = MakeCounter();
    LIFESAddCounter* second = MakeCounter();
    GameObject* go = GameObject::Create("NextLife");
    go->AddComponent<Text>();
    NextLifeDisplay* next = go->AddComponent<NextLifeDisplay>();
    EXPECT_EQ(LIFESAddCounter::First(), first);
    runner.Step(2);
    EXPECT_EQ(Label(next), "Next life in " + Label(first));
    EXPECT_EQ(Label(next), "Next life in 10:00");
    // The one the scene names, with legends of its own keys.
    const std::map<std::string, std::string, std::less<>> texts = {
        {"Minus", "-"}, {"Plus", "+"}, {"NextFr", "Vie dans"}};
    // The source holds texts by reference, so it can be asked only while this test runs. An
    // unknown key gives a text that no check here would accept.
    SetTextSource([&texts](std::string_view key) {
        const auto it = texts.find(key);
        return it != texts.end() ? it->second : std::string(key) + " not found";
    });
    second->fullLegend = "Minus";
    first->fullLegend = "Plus";
    // The two counters show the same countdown, so the label is emptied to make sure the next
    // frame writes it anew.
    second->GetComponent<Text>()->text = "";
    next->counter = second;
    next->timeLegend = "NextFr";
    runner.Step();
    EXPECT_EQ(Label(next), "Vie dans " + Label(second));
    // Full: the label is emptied.
    InitScript::lifes() = 5;
    runner.Step();
    EXPECT_EQ(Label(second), "-");
    EXPECT_EQ(Label(next), "");
    // Without any counter.
    Destroy(first->gameObject());
    Destroy(second->gameObject());
    runner.Step();
    EXPECT_EQ(LIFESAddCounter::First(), nullptr);
    // Full lives would empty the label as well, so they are lowered to leave the absent counter as
    // the reason.
    InitScript::lifes() = 2;
    runner.Step();
    EXPECT_EQ(Label(next), "");
}

}  // namespace
