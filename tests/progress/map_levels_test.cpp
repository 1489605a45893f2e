/*
 * Tests the rules of the level map: which levels are open, where the avatar stands, what a touch
 * does, and how progress is stored and cleared. Most tests build a map, store stars, call Reset to
 * apply them, and only then act by a tap or a direct call. The outcome is read from three places:
 * the markers and the avatar, the settings, and the numbers collected by Listen from the two map
 * events. A choice raises LevelSelected first; LevelReached follows at once, on arrival, or not at
 * all, depending on the map's flags and its way of moving.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "match/level_manager.h"
#include "match/settings_keys.h"
#include "platform/core/log.h"
#include "platform/io/settings_store.h"
#include "progress/levels_map.h"
#include "progress/map_fixture.h"

using namespace mirlobo;
using mirlobo::testing::MapFixture;

namespace {

class MapLevelsTest : public MapFixture {
  protected:
    // Records the map events.
    void Listen() {
        // The subscriptions are kept as members because the handlers have to go on listening after
        // this method returns; they write into this test object.
        selected = Subscription(LevelsMap::LevelSelected(),
                                [this](LevelsMap* sender, const LevelReachedEventArgs& e) {
                                    EXPECT_EQ(sender, map);
                                    selectedNumbers.push_back(e.Number);
                                });
        reached = Subscription(LevelsMap::LevelReached(),
                               [this](LevelsMap* sender, const LevelReachedEventArgs& e) {
                                   EXPECT_EQ(sender, map);
                                   reachedNumbers.push_back(e.Number);
                               });
    }
    Subscription selected, reached;
    std::vector<int> selectedNumbers, reachedNumbers;
};

TEST(SettingsMapProgress, ReadsWritesWithoutFlushAndClears) {
    auto backend = std::make_unique<MemoryBackend>();
    // Taken before the move below, since the unique_ptr is empty afterwards. The counter of
    // commits can then still be read.
    MemoryBackend* stored = backend.get();
    Settings::Use(std::move(backend));
    SettingsMapProgressManager store;
    // The number is padded to three digits, so 7 becomes 007. Other tests reach the same entries
    // through LevelStarsKey.
    EXPECT_EQ(SettingsMapProgressManager::GetLevelKey(7), "Level.007.StarsCount");
    EXPECT_EQ(store.LoadLevelStarsCount(7), 0);
    store.SaveLevelStarsCount(7, 2);
    EXPECT_EQ(store.LoadLevelStarsCount(7), 2);
    EXPECT_EQ(Settings::GetInt("Level.007.StarsCount"), 2);
    // Saving and clearing change only the values in memory. The store is left dirty, and writing
    // it out is up to the caller.
    EXPECT_EQ(stored->commits, 0);  // no flush
    EXPECT_TRUE(Settings::Store().dirty());
    store.ClearLevelProgress(7);
    EXPECT_FALSE(Settings::HasKey("Level.007.StarsCount"));
    EXPECT_EQ(store.LoadLevelStarsCount(7), 0);
}

TEST_F(MapLevelsTest, LockedLevelsFollowTheDirectPredecessor) {
    // A level is open when the one right before it has stars, whatever lies further back; level 1
    // is open without any. With stars {3, 0, 2}, level 2 opens after 1, level 3 is locked after
    // the 0, level 4 opens after 3, and level 5 is locked. The avatar goes to the highest open
    // level, here 4, although 3 is locked.
    const struct {
        std::vector<int> stars;  // of levels 1, 2, ...
        std::vector<bool> locked;
        int avatar;
    } cases[] = {
        {{}, {false, true, true, true, true}, 1},
        {{3, 0, 2}, {false, false, true, false, true}, 4},
        {{1, 1, 1, 1, 1}, {false, false, false, false, false}, 5},
    };
    MakeMap(5);
    for (const auto& c : cases) {
        // The cases share one map and one store, so stars of the case before have to go first.
        Settings::DeleteAll();
        for (size_t i = 0; i < c.stars.size(); ++i) Stars(static_cast<int>(i) + 1, c.stars[i]);
        map->Reset();
        EXPECT_EQ(Locks(), c.locked) << ::testing::PrintToString(c.stars);
        EXPECT_EQ(AvatarLevel(), c.avatar) << ::testing::PrintToString(c.stars);
        EXPECT_EQ(AvatarPosition(), PivotPosition(c.avatar - 1));
        for (int n = 1; n <= 5; ++n) EXPECT_EQ(LevelsMap::IsLevelLocked(n), c.locked[n - 1]) << n;
    }
}

TEST_F(MapLevelsTest, ResetShowsStarsAndLocksAndRaisesNothing) {
    MakeMap(3);
    // Listening starts before Reset, because the point is that placing the avatar raises no event.
    Listen();
    Stars(1, 2);
    map->Reset();
    EXPECT_EQ(markers[0]->StarsCount, 2);
    EXPECT_TRUE(markers[0]->Star1->activeSelf());
    EXPECT_TRUE(markers[0]->Star2->activeSelf());
    EXPECT_FALSE(markers[0]->Star3->activeSelf());
    EXPECT_FALSE(markers[0]->Lock->activeSelf());
    EXPECT_FALSE(markers[1]->Lock->activeSelf());
    EXPECT_TRUE(markers[2]->Lock->activeSelf());
    EXPECT_FALSE(markers[1]->Star1->activeSelf());
    EXPECT_TRUE(reachedNumbers.empty());
    // The camera is centred on the avatar.
    EXPECT_EQ(camera->transform().position().xy(), AvatarPosition());
}

TEST_F(MapLevelsTest, MarkersAreSortedByNumberAndADoubleNumberIsAnError) {
    // Made out of order: index 0 holds level 3, index 1 level 1, and indexes 2 and 3 both hold
    // level 2.
    MakeMap(4, {3, 1, 2, 2});
    std::vector<int> numbers;
    for (MapLevel* m : map->GetMapLevels()) numbers.push_back(m->Number);
    EXPECT_EQ(numbers, (std::vector<int>{1, 2, 2, 3}));
    LogCapture log;
    // For a double number the first marker made is returned along with the error. A number that no
    // marker has gives null and logs nothing.
    EXPECT_EQ(map->GetLevel(2), markers[2]);
    EXPECT_TRUE(log.Contains("2 markers have the level number 2", LogLevel::Error));
    log.Clear();
    EXPECT_EQ(map->GetLevel(3), markers[0]);
    EXPECT_EQ(map->GetLevel(9), nullptr);
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(MapLevelsTest, CompletingLevels) {
    // Stars must be 1 to 3 and the level must be open, otherwise nothing is stored. A worse result
    // never lowers the stored one: 2 stars over 3 leaves 3, while 3 over 1 stores 3. The last case
    // can complete level 2 because level 1 has stars.
    const struct {
        int stored1;  // stars of level 1 before
        int level, stars;
        const char* logged;  // empty: nothing
        int after;           // stars stored for `level` afterwards (-1: no key)
    } cases[] = {
        {0, 5, 2, "Can't complete locked level 5.", -1},
        {3, 1, 2, "", 3},
        {1, 1, 3, "", 3},
        {0, 1, 0, "Can't complete level 1. Invalid stars count 0.", -1},
        {0, 1, 4, "Can't complete level 1. Invalid stars count 4.", -1},
        {2, 2, 1, "", 1},
    };
    MakeMap(5);
    for (const auto& c : cases) {
        Settings::DeleteAll();
        if (c.stored1) Stars(1, c.stored1);
        map->Reset();
        LogCapture log;
        LevelsMap::CompleteLevel(c.level, c.stars);
        const std::string key = LevelStarsKey(c.level);
        if (c.after < 0)
            EXPECT_FALSE(Settings::HasKey(key)) << c.level << " " << c.stars;
        else
            EXPECT_EQ(Settings::GetInt(key), c.after) << c.level << " " << c.stars;
        // The message reads lines().front(), which is evaluated only when the check fails, and
        // then there is at least one line.
        if (*c.logged)
            EXPECT_TRUE(log.Contains(c.logged)) << c.logged;
        else
            EXPECT_TRUE(log.lines().empty()) << log.lines().front().text;
        // The markers follow at once.
        EXPECT_EQ(markers[c.level - 1]->StarsCount, std::max(0, c.after));
    }
    Settings::DeleteAll();
    map->Reset();
    // Without a count the level gets one star, which is enough to open the next.
    LevelsMap::CompleteLevel(1);
    EXPECT_EQ(Settings::GetInt(LevelStarsKey(1)), 1);
    EXPECT_FALSE(markers[1]->IsLocked);
}

TEST_F(MapLevelsTest, ClearingProgressLocksTheMapAgain) {
    MakeMap(3);
    Stars(1, 3);
    Stars(2, 1);
    map->Reset();
    EXPECT_EQ(AvatarLevel(), 3);
    // Level 3 locks again because level 2, right before it, lost its star; level 1 keeps its own.
    // Neither clearing call needs a Reset from the test.
    LevelsMap::ClearLevelProgress(2);
    EXPECT_TRUE(markers[2]->IsLocked);
    EXPECT_EQ(Settings::GetInt(LevelStarsKey(1)), 3);
    LevelsMap::ClearAllProgress();
    EXPECT_FALSE(Settings::HasKey(LevelStarsKey(1)));
    EXPECT_EQ(Locks(), (std::vector<bool>{false, true, true}));
    EXPECT_EQ(AvatarLevel(), 1);
}

TEST_F(MapLevelsTest, TouchingAnOpenMarkerChoosesAndTeleports) {
    MakeMap(3);
    Stars(1, 1);
    map->Reset();
    Listen();
    // An ASSERT, since the tap proves a move only if the avatar starts on another level.
    ASSERT_EQ(AvatarLevel(), 2);
    Tap(ScreenOfMarker(0));
    EXPECT_EQ(selectedNumbers, std::vector<int>{1});
    EXPECT_EQ(reachedNumbers, std::vector<int>{1});
    EXPECT_EQ(AvatarLevel(), 1);
    EXPECT_EQ(AvatarPosition(), PivotPosition(0));
}

TEST_F(MapLevelsTest, ConfirmationLeavesTheAvatarInPlace) {
    MakeMap(3);
    Stars(1, 1);
    map->IsConfirmationEnabled = true;
    map->Reset();
    Listen();
    // With confirmation on, a tap only reports the choice. Moving the avatar is left to whoever
    // handles the event, so LevelReached stays silent.
    Tap(ScreenOfMarker(0));
    EXPECT_EQ(selectedNumbers, std::vector<int>{1});
    EXPECT_TRUE(reachedNumbers.empty());
    EXPECT_EQ(AvatarLevel(), 2);
    EXPECT_EQ(AvatarPosition(), PivotPosition(1));
}

TEST_F(MapLevelsTest, ALockedMarkerRaisesNothingAndLogs) {
    MakeMap(3);
    map->Reset();
    Listen();
    LogCapture log;
    // Level 3 is locked because level 2 has no stars. The message depends on the way of moving:
    // \"jump\" for the teleport used so far, \"go\" for walking.
    Tap(ScreenOfMarker(2));
    EXPECT_TRUE(selectedNumbers.empty());
    EXPECT_TRUE(reachedNumbers.empty());
    EXPECT_TRUE(log.Contains("Can't jump to locked level number 3."));
    map->TranslationType = TranslationType::Walk;
    Tap(ScreenOfMarker(2));
    EXPECT_TRUE(log.Contains("Can't go to locked level number 3."));
    EXPECT_EQ(AvatarLevel(), 1);
}

TEST_F(MapLevelsTest, ClicksOffDoNothing) {
    MakeMap(3);
    Stars(1, 1);
    map->IsClickEnabled = false;
    map->Reset();
    Listen();
    const Vec3 scale = markers[0]->transform().localScale;
    runner.Press(ScreenOfMarker(0));
    // Checked while the finger is still down: with clicks off even the press effect must not show.
    runner.Step(2);
    EXPECT_EQ(markers[0]->transform().localScale, scale);
    runner.Release(ScreenOfMarker(0));
    runner.Step(2);
    EXPECT_TRUE(selectedNumbers.empty());
    EXPECT_EQ(AvatarLevel(), 2);
}

TEST_F(MapLevelsTest, PressScalesTheMarkerAndTheReleaseRestoresIt) {
    MakeMap(2);
    map->Reset();
    // Set to 1 so that the expected values are the press factors themselves.
    markers[0]->transform().localScale = {1, 1, 1};
    const Vec2 at = ScreenOfMarker(0);
    runner.Press(at);
    runner.Step(2);
    EXPECT_FLOAT_EQ(markers[0]->transform().localScale.x, 0.95f);
    runner.Release(at);
    runner.Step(2);
    EXPECT_FLOAT_EQ(markers[0]->transform().localScale.x, 1.f);
}

// A touch is a choice only when it lifts on the marker it went down on without having moved as
// far as the drag threshold (10 px) on the way.
TEST_F(MapLevelsTest, ADragThatStartsOnAMarkerChoosesNothing) {
    // A radius of 0.5 is 48 px on screen, so a 30 px scroll still ends on the marker and only the
    // drag threshold rejects it. Scrolling back does not help, as the 30 px on the way count. A
    // radius of 0.05 is 4.8 px: 8 px stays under the threshold but lifts off the marker. The
    // wobble, at most about 5.4 px from the press, passes.
    const struct {
        const char* name;
        float radius;             // of the marker's collider, world units (96 px each)
        std::vector<Vec2> moves;  // screen offsets from the press, in order; the last is the release
        bool chosen;
    } cases[] = {
        {"still", 0.5f, {{0, 0}}, true},
        {"small wobble", 0.5f, {{4, 3}, {-5, 2}}, true},
        {"scroll on the marker", 0.5f, {{0, 20}, {0, 30}}, false},
        {"scroll and back", 0.5f, {{0, 30}, {0, 0}}, false},
        {"lifted off a small marker", 0.05f, {{8, 0}}, false},
    };
    MakeMap(2);
    Stars(1, 1);
    Listen();
    // The camera stays where it is, so screen offsets stay offsets on the map.
    mapCamera->SetEnabled(false);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Puts the avatar back on level 2, where the star of level 1 places it. A case that chose
        // level 1 would otherwise leave it there.
        map->Reset();
        selectedNumbers.clear();
        markers[0]->GetComponent<CircleCollider2D>()->radius = c.radius;
        const Vec2 press = ScreenOfMarker(0);
        const Vec3 scale = markers[0]->transform().localScale;
        runner.Press(press);
        // Stops one short: the last offset goes to Release.
        for (size_t i = 0; i + 1 < c.moves.size(); ++i) runner.Move(press + c.moves[i]);
        runner.Release(press + c.moves.back());
        runner.Step(static_cast<int>(c.moves.size()) + 3);
        EXPECT_EQ(selectedNumbers.size(), c.chosen ? 1u : 0u);
        EXPECT_EQ(AvatarLevel(), c.chosen ? 1 : 2);
        EXPECT_EQ(markers[0]->transform().localScale, scale);
    }
}

TEST_F(MapLevelsTest, MapDragThatStartsOnAMarkerMovesTheMapOnly) {
    MakeMap(2);
    Stars(1, 1);
    map->Reset();
    Listen();
    const Vec2 press = ScreenOfMarker(0);
    const Vec3 before = camera->transform().position();
    runner.Press(press);
    // 60 px is past both the 10 px threshold and the marker's 48 px radius, so this can only be a
    // scroll.
    runner.Move(press + Vec2{0, 60});
    runner.Release(press + Vec2{0, 60});
    runner.Step(4);
    EXPECT_TRUE(selectedNumbers.empty());
    EXPECT_LT(camera->transform().position().y, before.y);  // the map followed the finger up
}

TEST_F(MapLevelsTest, MouseHoverEnlargesTheMarker) {
    MakeMap(2);
    map->Reset();
    const Vec2 at = ScreenOfMarker(0);
    runner.Move(at);
    runner.Step(2);
    EXPECT_FLOAT_EQ(markers[0]->transform().localScale.x, 1.05f);
    // 200 px to the side is far outside the 48 px radius, so the hover ends.
    runner.Move(at + Vec2{200, 0});
    runner.Step(2);
    EXPECT_FLOAT_EQ(markers[0]->transform().localScale.x, 1.f);
}

TEST_F(MapLevelsTest, WalkingRaisesLevelReachedOnArrival) {
    MakeMap(4);
    Stars(1, 1);
    Stars(2, 1);
    Stars(3, 1);
    map->TranslationType = TranslationType::Walk;
    map->Reset();
    Listen();
    ASSERT_EQ(AvatarLevel(), 4);
    // From level 4 to level 2 are two steps of 2 units, about a second at speed 4. The frames run
    // by Tap are far too few for that, so the walk is still going on afterwards.
    Tap(ScreenOfMarker(1));
    EXPECT_EQ(selectedNumbers, std::vector<int>{2});
    EXPECT_TRUE(reachedNumbers.empty());
    EXPECT_TRUE(mover->IsRunning());
    EXPECT_TRUE(runner.RunUntil([&] { return !mover->IsRunning(); }, 5));
    EXPECT_EQ(reachedNumbers, std::vector<int>{2});
    EXPECT_EQ(AvatarLevel(), 2);
    EXPECT_EQ(AvatarPosition(), PivotPosition(1));
}

TEST_F(MapLevelsTest, SceneNamesAreSceneNumbers) {
    int built = 0;
    engine.RegisterScene(3, "Bonus", [&] { ++built; });
    MakeMap(2);
    Stars(1, 1);
    map->Reset();
    // The text is read as a scene number, so \"3\" loads the scene registered as number 3.
    // \"Bonus\" fails even though a scene has that name.
    markers[0]->SceneName = "3";
    markers[1]->SceneName = "Bonus";
    Listen();
    LogCapture log;
    // The failing name goes first, since a load that works replaces the active scene. The event is
    // raised even when the scene cannot be loaded.
    map->RaiseLevelReached(2);
    EXPECT_TRUE(log.Contains("the scene 'Bonus' cannot be loaded", LogLevel::Error));
    EXPECT_EQ(reachedNumbers, std::vector<int>{2});
    map->RaiseLevelReached(1);
    runner.Step();
    EXPECT_EQ(built, 1);
    EXPECT_EQ(engine.activeSceneIndex(), 3);
}

TEST_F(MapLevelsTest, LatestReachedLevel) {
    MakeMap(3);
    Stars(1, 1);
    map->Reset();
    EXPECT_EQ(map->GetLastestReachedLevel(), 2);
    LevelManager lm;
    LevelManager::i() = &lm;
    lm.currentLevel = 9;
    lm.GameStatus = GameState::Playing;
    // During play the level being played counts, even one without a marker on this map. In the Map
    // state the answer comes from the stored stars again.
    EXPECT_EQ(map->GetLastestReachedLevel(), 9);
    lm.GameStatus = GameState::Map;
    EXPECT_EQ(map->GetLastestReachedLevel(), 2);
    LevelManager::i() = nullptr;
}

TEST_F(MapLevelsTest, FlagsAndTheProgressStoreAreTheMapsOfThisGame) {
    EXPECT_FALSE(LevelsMap::GetIsClickEnabled());  // no map yet
    MakeMap(1);
    EXPECT_EQ(LevelsMap::instance(), map);
    map->IsConfirmationEnabled = true;
    map->StarsEnabled = false;
    EXPECT_TRUE(LevelsMap::GetIsClickEnabled());
    EXPECT_TRUE(LevelsMap::GetIsConfirmationEnabled());
    EXPECT_FALSE(LevelsMap::IsStarsEnabled());

    // A store that gives every level 2 stars. Level 6 then has stars and level 7 is open, though
    // the map has a single marker: the lock is worked out from the store.
    struct Fixed : IMapProgressManager {
        int LoadLevelStarsCount(int) override { return 2; }
        void SaveLevelStarsCount(int, int) override {}
        void ClearLevelProgress(int) override {}
    };
    LevelsMap::OverrideMapProgressManager(std::make_unique<Fixed>());
    EXPECT_FALSE(LevelsMap::IsLevelLocked(7));
    // Null brings back the store in the settings. Level 6 has no stars there, so level 7 is locked
    // again.
    LevelsMap::OverrideMapProgressManager(nullptr);
    EXPECT_TRUE(LevelsMap::IsLevelLocked(7));

    Destroy(map->gameObject());
    runner.Step();
    EXPECT_EQ(LevelsMap::instance(), nullptr);
}

}  // namespace
