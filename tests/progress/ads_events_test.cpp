// The advert rules of the player state: which entries of a game state act, and what they do.
#include <gtest/gtest.h>

#include "platform/core/log.h"
#include "tests/progress/progress_fixture.h"

using namespace mirlobo;
using mirlobo::testing::ProgressTest;

namespace {

class AdsEventsTest : public ProgressTest {};

// Entries of one state, counted for the states of a level, every time for the others.
TEST_F(AdsEventsTest, CountedStatesActOnEveryNthEntryOthersEveryTime) {
    struct Case {
        GameState rule;
        int everyLevel;
        GameState entered;
        std::vector<int> actsOn;  // the entries (1-based) that log "ShowVideo"
    };
    // A rule for Win or GameOver acts on multiples of its count, so 3 gives entries 3 and 6 of the
    // seven. Map ignores its count of 3 and acts on each entry. A count of 0 acts each time even
    // for Win, and entering Playing leaves a Win rule untouched.
    for (const Case& c : {Case{GameState::Win, 3, GameState::Win, {3, 6}},
                          Case{GameState::GameOver, 2, GameState::GameOver, {2, 4, 6}},
                          Case{GameState::Map, 3, GameState::Map, {1, 2, 3, 4, 5, 6, 7}},
                          Case{GameState::Win, 0, GameState::Win, {1, 2, 3, 4, 5, 6, 7}},
                          Case{GameState::Win, 1, GameState::Playing, {}}}) {
        SCOPED_TRACE(std::string(Name(c.rule)) + " every " + std::to_string(c.everyLevel) + ", entering " +
                     std::string(Name(c.entered)));
        // The rule's counter lives in the component, so each case builds a new one and starts
        // again from 0.
        InitScript* init = MakeInitScript([&](InitScript& s) {
            s.adsEvents = {AdEvents{c.rule, AdType::VideoAdvert, c.everyLevel, 0}};
        });
        std::vector<int> acted;
        for (int entry = 1; entry <= 7; ++entry) {
            // A capture per entry keeps the count to what this one call logged.
            LogCapture log;
            init->CheckAdsEvents(c.entered);
            if (log.Count("ShowVideo") == 1) acted.push_back(entry);
        }
        EXPECT_EQ(acted, c.actsOn);
        Destroy(init->gameObject());
        runner.Step();
    }
}

// Three rules share the state Win, and each keeps its own counter. After two entries the
// interstitial with a count of 2 has acted once, the video with a count of 1 twice.
TEST_F(AdsEventsTest, EachTypeDoesItsOwnThingAndRulesCountApart) {
    InitScript* init = MakeInitScript([](InitScript& s) {
        s.adsEvents = {AdEvents{GameState::Win, AdType::PrimaryInterstitial, 1, 0},
                       AdEvents{GameState::Win, AdType::SecondaryInterstitial, 2, 0},
                       AdEvents{GameState::Win, AdType::VideoAdvert, 1, 5}};
    });
    LogCapture log;
    init->CheckAdsEvents(GameState::Win);
    EXPECT_EQ(log.Count("second advert network"), 0) << "the second rule has counted 1 of 2";
    EXPECT_EQ(log.Count("ShowVideo"), 1);
    init->CheckAdsEvents(GameState::Win);
    EXPECT_EQ(log.Count("second advert network"), 1);
    EXPECT_EQ(log.Count("ShowVideo"), 2);
    // The video rule starts at 5 and is entered twice, 5 + 2 = 7.
    EXPECT_EQ(init->adsEvents[2].calls, 7) << "counting starts at the rule's own value";
    EXPECT_EQ(log.lines().size(), 3u) << "the primary network's rule writes nothing";
}

}  // namespace
