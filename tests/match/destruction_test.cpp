// Piece destruction, score popups, stars and score bar, kind changes and quiet removal.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "match/destruction_fixture.h"
#include "platform/anim/animation.h"
#include "platform/anim/animator.h"
#include "platform/core/log.h"
#include "platform/physics/physics2d.h"
#include "platform/render/world_text.h"
#include "platform/ui/slider.h"
#include "platform/ui/ui_builder.h"

namespace mirlobo::testing {
namespace {

using enum ItemsTypes;

// Destroys, changes or scores single pieces directly, without playing chains, and follows each
// effect through time. A test builds a settled board, calls the piece or the level manager, checks
// what must hold at once, then steps the clock and checks what animations and end-of-frame removal
// leave. The score is shared static state, which building a board resets to zero. Tests that go
// through several boards empty the game field and step once between them. Pieces expected to
// disappear are watched through Ref, as a plain pointer would not show their removal.
TEST_F(DestructionTest, PlainPieceScoresExplodesAndIsRemovedOnce) {
    BuildSettled(LevelText(3, 3, Grid(3, 3)));
    Item* p = Piece(1, 1);
    Ref<Item> ref = p;
    p->DestroyItem(true);
    p->DestroyItem(true);  // a second request changes nothing
    EXPECT_TRUE(p->destroying);
    EXPECT_FALSE(Cell(1, 1)->item) << "the cell forgets the piece at once";
    EXPECT_EQ(LevelManager::Score(), 10);
    EXPECT_EQ(ShownEffects(), 1);
    EXPECT_FALSE(lm->IsAllDestoyFinished());
    Step();
    EXPECT_TRUE(p->anim->IsInState("destroy"));
    StepSeconds(0.5f);
    EXPECT_FALSE(ref) << "removed once its explosion has played";
    EXPECT_TRUE(lm->IsAllDestoyFinished());
    EXPECT_EQ(LevelManager::Score(), 10);
    StepSeconds(0.6f);
    EXPECT_EQ(ShownEffects(), 0) << "the effect goes back to the pool after a second";
    EXPECT_EQ(Occupied().size(), 8u);
}

TEST_F(DestructionTest, WithoutAFreeEffectThePieceStillScoresAndGoes) {
    BuildSettled(LevelText(3, 1, Grid(3, 1)));
    // An effect counts as in use while its renderer is enabled, so enabling them all leaves the
    // pool with nothing to hand out.
    for (GameObject* e : lm->itemExplPool) e->GetComponent<SpriteRenderer>()->SetEnabled(true);
    EXPECT_EQ(lm->GetExplFromPool(), nullptr);
    Ref<Item> ref = Piece(0, 0);
    ref->DestroyItem(true);
    EXPECT_EQ(LevelManager::Score(), 10);
    StepSeconds(0.6f);
    EXPECT_FALSE(ref) << "its own destroy animation reports the end";
    EXPECT_TRUE(lm->IsAllDestoyFinished());
}

TEST_F(DestructionTest, ACageThatStillHoldsKeepsItsPiece) {
    // Even a cage with 1 point left holds: DestroyItem called on the piece does not open it.
    for (int hp : {1, 4}) {
        SCOPED_TRACE(hp);
        BuildSettled(LevelText(2, 1, "13 10\n", "CAGE " + std::to_string(hp) + "\n"));
        LevelManager::Statics().Score = 0;
        Item* p = Make(0, 0, VERTICAL_STRIPPED);
        p->DestroyItem(true, true);
        StepSeconds(1.f);
        EXPECT_EQ(Piece(0, 0), p);
        EXPECT_FALSE(p->destroying);
        EXPECT_EQ(LevelManager::Score(), 0) << "no score";
        EXPECT_EQ(Cell(0, 0)->type, SquareTypes::WIREBLOCK);
        EXPECT_TRUE(Piece(1, 0)) << "no line";
        EXPECT_FALSE(p->anim->IsInState("destroy")) << "and it still shows";
        // Destroyed objects leave at the end of the frame, so the list stays whole while it is
        // walked, and the Step below empties the field before the next board is built in it.
        for (auto& child : lm->scene().GameField->children()) Destroy(child.get());
        Step();
    }
}

TEST_F(DestructionTest, AllDestroyedTestWaitsForPiecesAndItemObjects) {
    BuildSettled(LevelText(2, 1, Grid(2, 1)));
    EXPECT_TRUE(lm->IsAllDestoyFinished());
    GameObject* stray = GameObject::Create("stray", lm->scene().GameField);
    // The layer alone makes this object count as unfinished, although it has no Item component and
    // belongs to no cell.
    stray->layer = LayerMask::NameToLayer("Item");
    EXPECT_FALSE(lm->IsAllDestoyFinished()) << "an Item object without a piece";
    Destroy(stray);
    // The stray is gone only after a frame, and until then it would keep the later checks from
    // telling anything about the piece.
    Step();
    Item* p = Piece(0, 0);
    p->DestroyItem();
    EXPECT_FALSE(lm->IsAllDestoyFinished());
    // Reports the end of the animation by hand. The test is satisfied by this report and does not
    // wait for the object itself to be removed, as no frame has passed.
    p->SetAnimationDestroyingFinished();
    EXPECT_TRUE(lm->IsAllDestoyFinished());
}

TEST_F(DestructionTest, TimeBonusOnlyWhilePlaying) {
    for (GameState state : {GameState::Playing, GameState::PreWinAnimations}) {
        SCOPED_TRACE(Name(state));
        BuildSettled("MODE 0\nSIZE 3/1\nLIMIT 1/60\nCOLOR LIMIT 4\nSTARS 100/200/300\n10 10 10\n");
        // Set after the build, because settling the board ends by starting play and would
        // overwrite it.
        lm->GameStatus = state;
        Item* p = Piece(0, 0);
        // The bonus hangs under the piece, as the test needs it to be detached when the piece
        // goes.
        GameObject* bonus = GameObject::Create("5sec", p->gameObject());
        AnimationClip fly("5secfly", 0.5f);
        fly.SetCurve(ClipChannel::PositionOffsetY, AnimationCurve{{0, 0}, {0.5f, 1}});
        bonus->AddComponent<Animation>()->AddClip(std::move(fly));
        Ref<GameObject> bonusRef = bonus;
        p->DestroyItem();
        // LIMIT 1/60 gives 60 seconds, and the bonus adds 5 during play; in the other state the
        // label still flies but the time stays at 60.
        EXPECT_EQ(lm->Limit, state == GameState::Playing ? 65 : 60);
        // Left under the piece, the label would be removed together with it and its flight cut
        // short.
        EXPECT_NE(bonus->parent(), p->gameObject()) << "detached from the piece";
        EXPECT_TRUE(bonus->GetComponent<Animation>()->IsPlaying("5secfly"));
        StepSeconds(1.1f);
        EXPECT_FALSE(bonusRef);
        for (auto& child : lm->scene().GameField->children()) Destroy(child.get());
        // Keeps a state set by hand from carrying over into the next board.
        lm->GameStatus = GameState::Map;
        Step();
    }
}

TEST_F(DestructionTest, IngredientLeavesWithoutAnimationOrEffect) {
    BuildSettled(LevelText(2, 1, Grid(2, 1)));
    Item* p = Make(0, 0, INGREDIENT);
    p->COLOR = 1000;
    Ref<Item> ref = p;
    p->DestroyItem();
    EXPECT_EQ(ShownEffects(), 0);
    // A single frame is enough here, whereas a plain piece stays until its explosion has played.
    Step();
    EXPECT_FALSE(ref) << "removed at the end of the frame";
    EXPECT_TRUE(lm->IsAllDestoyFinished());
}

TEST_F(DestructionTest, PopupScoreAddsAndShowsInThePieceColour) {
    BuildSettled(LevelText(1, 1, Grid(1, 1)));
    struct Case {
        int color;
        bool show;
        bool tableColour;
    };
    // Colours 7 and -1 have no entry in the table and must fall back to the template's colour
    // instead of reading outside it. The last case turns popups off, and its score still has to be
    // added.
    for (const Case c :
         {Case{7, true, false}, Case{-1, true, false}, Case{2, true, true}, Case{0, false, false}}) {
        SCOPED_TRACE(c.color);
        // Starting from 5 shows that the points are added and not assigned: 5 + 10 = 15.
        LevelManager::Statics().Score = 5;
        lm->showPopupScores = c.show;
        GameObject* holder = GameObject::Find("CanvasScore");
        // The holder may not exist before the first popup, which counts as zero children; for the
        // same reason it is looked up again after the call.
        const size_t before = holder ? holder->children().size() : 0;
        lm->PopupScore(10, {1, 2, 0}, c.color);
        EXPECT_EQ(LevelManager::Score(), 15);
        holder = GameObject::Find("CanvasScore");
        if (!c.show) {
            EXPECT_EQ(holder ? holder->children().size() : 0, before) << "no popup";
            continue;
        }
        ASSERT_NE(holder, nullptr);
        ASSERT_EQ(holder->children().size(), before + 1);
        // New popups are appended, so the latest one is the last child.
        GameObject* popup = holder->children().back().get();
        Ref<GameObject> popupRef = popup;
        auto* text = popup->GetComponentInChildren<WorldText>(true);
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->text, "10");
        const Color want = c.tableColour ? lm->scoresColors[2] : Color::white();  // the template's
        EXPECT_EQ(text->color.r, want.r);
        EXPECT_EQ(text->color.g, want.g);
        EXPECT_EQ(text->color.b, want.b);
        if (c.tableColour) {
            EXPECT_EQ(text->outlineColor.r, lm->scoresColorsOutline[2].r);
        }
        EXPECT_NEAR(popup->transform().localScale.x, 1 / 1.5f, 1e-5f);
        Step();
        EXPECT_NEAR(popup->transform().position().x, 1, 1e-4f);
        StepSeconds(1.5f);
        EXPECT_FALSE(popupRef) << "removed after 1.4 s";
    }
}

TEST_F(DestructionTest, StarsOnlyRiseAndTheirMarksShowOnce) {
    BuildSettled(LevelText(1, 1, Grid(1, 1)));
    GameObject* marks[3];
    for (auto*& m : marks) {
        m = GameObject::Create("star");
        m->SetActive(false);
    }
    // Works on a copy of the current links, so those not replaced here stay as they are.
    HudLinks links = lm->hud();
    links.star1Anim = marks[0];
    links.star2Anim = marks[1];
    links.star3Anim = marks[2];
    Slider* bar = MakeSlider(MakeCanvas()->gameObject(), "Bar", AnchorPreset::Center, {0, 0}, {600, 40}, "",
                             "");
    links.scoreBar = bar;
    lm->AttachHud(links);
    LevelManager::Statics().Score = 0;
    lm->PopupScore(150, {}, 0);
    EXPECT_EQ(lm->goalTracker().stars(), 1);
    EXPECT_TRUE(marks[0]->activeSelf());
    EXPECT_FALSE(marks[1]->activeSelf());
    // A score of 150 fills half the bar, so its full range is 300.
    EXPECT_NEAR(bar->value(), 0.5f, 1e-5f);
    // The score becomes 350. One jump passes two limits, and the mark of the skipped second star
    // must show as well.
    lm->PopupScore(200, {}, 0);  // from below the second star to above the third
    EXPECT_EQ(lm->goalTracker().stars(), 3);
    EXPECT_TRUE(marks[1]->activeSelf());
    EXPECT_TRUE(marks[2]->activeSelf());
    EXPECT_FLOAT_EQ(bar->value(), 1.f) << "the bar keeps to its range";
    // Lowering the score and checking again by hand tests that the star count keeps its highest
    // value.
    LevelManager::Statics().Score = 0;
    lm->CheckStars();
    EXPECT_EQ(lm->goalTracker().stars(), 3) << "stars never fall during a level";
    // The marks were made for this test, so the level manager's pointers to them are cleared at
    // the end.
    HudLinks unset = lm->hud();
    unset.star1Anim = unset.star2Anim = unset.star3Anim = nullptr;
    lm->AttachHud(unset);
}

TEST_F(DestructionTest, KindChangeOfASettledPiece) {
    struct Case {
        ItemsTypes kind;
        std::string sprite;  // for colour 2
        bool overlay;
        bool counter;
    };
    // Stripes keep the plain coloured sprite and add an overlay, while a bomb swaps the sprite and
    // adds a counter.
    for (const Case& c :
         {Case{VERTICAL_STRIPPED, "item_2", true, false}, Case{HORIZONTAL_STRIPPED, "item_2", true, false},
          Case{BOMB, "item_2_bomb", false, true}}) {
        SCOPED_TRACE(Name(c.kind));
        BuildSettled(LevelText(1, 1, Grid(1, 1)));
        Item* p = Make(0, 0, NONE, 2);
        ASSERT_TRUE(p->appeared);
        // Read before the change, since turning into a bomb halves the scale.
        const float scale = p->xScale;
        p->NextType = c.kind;
        p->ChangeType();
        EXPECT_EQ(p->CurrentType, c.kind) << "an appeared piece changes at once";
        EXPECT_EQ(p->debugType, c.kind);
        EXPECT_EQ(p->NextType, NONE);
        EXPECT_EQ(Sprite(p), c.sprite);
        GameObject* overlay = p->gameObject()->FindChild("StripeEffect");
        EXPECT_EQ(overlay != nullptr, c.overlay);
        if (overlay) {
            // Both stripes share one overlay, drawn upright for the vertical kind and turned by 90
            // degrees for the horizontal one.
            EXPECT_FLOAT_EQ(overlay->transform().localRotation, c.kind == HORIZONTAL_STRIPPED ? 90.f : 0.f);
            EXPECT_EQ(p->sprRenderer->sortingOrder, 3);
            // The selection child appears under the overlay only after a frame, not within
            // ChangeType.
            Step();
            EXPECT_TRUE(overlay->FindChild("BombSelection"));
        }
        GameObject* counter = p->gameObject()->FindChild("BombCounter");
        EXPECT_EQ(counter != nullptr, c.counter);
        if (counter) {
            ASSERT_TRUE(p->timerText);
            EXPECT_EQ(p->timerText->text, std::to_string(lm->bombTimer));
            EXPECT_NEAR(p->xScale, scale / 2, 1e-3f);
        }
        for (auto& child : lm->scene().GameField->children()) Destroy(child.get());
        Step();
    }
}

TEST_F(DestructionTest, DestroyedReservedPiecesComeBackAsTheirKind) {
    struct Case {
        ItemsTypes kind;
        int recordedTimer;
        std::string sprite;  // for colour 3
        int counter;         // -1: none
    };
    // A recorded timer of 0 means that none was kept, so the bomb starts from the level's 7; a
    // recorded 3 is carried over. The striped piece comes back with its own stripe sprite, unlike
    // a settled piece that changes kind, which keeps the plain one.
    for (const Case& c : {Case{HORIZONTAL_STRIPPED, 0, "item_3_stripe_h", -1},
                          Case{BOMB, 0, "item_3_bomb", 7}, Case{BOMB, 3, "item_3_bomb", 3}}) {
        SCOPED_TRACE(std::string(Name(c.kind)) + " " + std::to_string(c.recordedTimer));
        BuildSettled(LevelText(1, 2, Grid(1, 2)));
        lm->bombTimer = 7;
        // The board is one column of two cells, so the vertical line from (0, 0) reaches the
        // reserved piece at (0, 1).
        Make(0, 0, VERTICAL_STRIPPED);
        Item* reserved = Make(0, 1, NONE, 3);
        reserved->NextType = c.kind;
        reserved->bombTimer = c.recordedTimer;
        Piece(0, 0)->DestroyItem(true, true);  // its column line reaches the reserved piece
        StepSeconds(1.f);
        Item* back = Piece(0, 1);
        ASSERT_NE(back, nullptr);
        // The returning piece is a new object; the old pointer is compared here but must not be
        // dereferenced any more.
        ASSERT_NE(back, reserved);
        EXPECT_EQ(back->CurrentType, c.kind);
        EXPECT_EQ(back->NextType, NONE);
        EXPECT_EQ(back->COLOR, 3);
        EXPECT_EQ(Sprite(back), c.sprite);
        const Vec3 d = back->transform().position() - Cell(0, 1)->transform().position();
        EXPECT_NEAR(d.x, 0, 1e-4f);
        EXPECT_NEAR(d.y, 0, 1e-4f) << "on its cell, not dropping in";
        GameObject* counter = back->gameObject()->FindChild("BombCounter");
        // Must be an ASSERT, so that the branch below matches the expected kind.
        ASSERT_EQ(counter != nullptr, c.counter >= 0);
        if (counter) {
            EXPECT_EQ(back->bombTimer, c.counter);
            ASSERT_TRUE(back->timerText);
            EXPECT_EQ(back->timerText->text, std::to_string(c.counter));
        } else {
            EXPECT_TRUE(back->gameObject()->FindChild("StripeEffect"));
        }
        for (auto& child : lm->scene().GameField->children()) Destroy(child.get());
        Step();
    }
}

TEST_F(DestructionTest, SmoothRemovalIsQuiet) {
    BuildSettled(LevelText(2, 1, Grid(2, 1)));
    Ref<Item> p = Piece(0, 0);
    p->StartCoroutine(p->SmoothDestroyCor());
    // No frame has passed yet: the coroutine frees the cell before its first wait, so the cell
    // counts as empty from the moment it starts.
    EXPECT_FALSE(Cell(0, 0)->item);
    Step();
    EXPECT_TRUE(p->anim->IsInState("disAppear"));
    // The two waits bracket the removal: the piece is there after about 0.9 s and gone by about
    // 1.1 s, without score or effect.
    StepSeconds(0.9f);
    EXPECT_TRUE(p);
    StepSeconds(0.2f);
    EXPECT_FALSE(p);
    EXPECT_EQ(LevelManager::Score(), 0);
    EXPECT_EQ(ShownEffects(), 0);
}

TEST_F(DestructionTest, AKindSetFromOutsideIsAppliedWhilePlaying) {
    BuildSettled(LevelText(1, 1, Grid(1, 1)));
    ASSERT_EQ(lm->gameStatus(), GameState::Playing);
    lm->GameStatus = GameState::Map;
    Item* p = Piece(0, 0);
    // Writing debugType alone makes it differ from CurrentType, and the piece acts on that
    // difference during its own update, with no call to ChangeType here.
    p->debugType = VERTICAL_STRIPPED;
    Step(3);
    EXPECT_EQ(p->CurrentType, NONE) << "not on the map";
    lm->GameStatus = GameState::Playing;
    // Created after the frames on the map, so the captured messages come from the frame that
    // applies the kind.
    LogCapture log;
    Step();
    EXPECT_EQ(p->CurrentType, VERTICAL_STRIPPED);
    EXPECT_TRUE(log.Contains("debug type VERTICAL_STRIPPED"));
    EXPECT_TRUE(log.Contains("current type NONE"));
    EXPECT_TRUE(p->gameObject()->FindChild("StripeEffect"));
    lm->GameStatus = GameState::Map;
}

TEST_F(DestructionTest, IdleBreathingStaysWithinItsBounds) {
    BuildSettled(LevelText(1, 1, Grid(1, 1)));
    Item* p = Piece(0, 0);
    // Both start outside the expected range on the far side, so the first frame already replaces
    // them.
    float low = 1, high = 0;
    for (int k = 0; k < 600; ++k) {
        Step();
        low = std::min(low, p->xScale);
        high = std::max(high, p->xScale);
        // The two scales move against each other with a constant sum: at x = 0.85 y is 0.95, and
        // at x = 0.9 both are 0.9.
        EXPECT_NEAR(p->xScale + p->yScale, 1.8f, 1e-3f);
    }
    // The small margin allows for a frame stepping slightly past the turning point.
    EXPECT_GE(low, 0.85f - 0.002f);
    EXPECT_LE(high, 0.9f + 0.002f);
    EXPECT_LT(low, 0.89f) << "it does breathe";
    EXPECT_FLOAT_EQ(p->transform().localScale.x, p->xScale);
}

}  // namespace
}  // namespace mirlobo::testing
