// LevelManager: the goal display of the in-level interface, the flights of collected
// pieces and block layers to it, and the goal's description.
#include <algorithm>
#include <string>

#include "board/board_rules.h"
#include "match/board_snapshot.h"
#include "match/item.h"
#include "match/level_hud.h"
#include "match/level_manager.h"
#include "match/square.h"
#include "platform/anim/curve.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/time.h"
#include "platform/io/language_table.h"
#include "platform/io/resources.h"
#include "platform/render/camera.h"
#include "platform/render/sprite_renderer.h"
#include "platform/render/world_text.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"

namespace mirlobo {

namespace {

// Flying copies are drawn over the board and every effect.
constexpr int kFlightOrder = 50;
constexpr float kFlightScale = 0.5f;
constexpr float kBombFlightScale = 0.25f;
// Flight progress at which a copy has arrived. Progress is seconds times a speed of 0.4 to 0.6, so
// a flight lasts between about 0.83 and 1.25 s.
constexpr float kFlightEnd = 0.5f;
constexpr float kSpin = 1000.f;  // degrees per second

void Show(GameObject* go, bool show) {
    if (go) go->SetActive(show);
}

// Gives a goal display the amount its goal starts from.
void SetGoalTotal(GameObject* display, int total) {
    if (auto* gui = display ? display->GetComponent<GoalDisplay>() : nullptr) gui->SetGoalTotal(total);
}

// Reads a template's parts without keeping it: it is built under a hidden holder.
template <class Fn>
void WithTemplate(const std::string& path, Fn&& fn) {
    // The instance goes away with its holder, so fn must copy out what it needs and keep no
    // pointer to it. If the template cannot be built, fn is not called and the caller's defaults
    // stand.
    GameObject* holder = GameObject::Create("TemplateProbe");
    holder->SetActive(false);
    if (GameObject* go = Resources::Instantiate(path, holder)) fn(go);
    Destroy(holder);
}

// Gives an empty string when the template cannot be built or has no sprite renderer on its root.
std::string PictureOf(const std::string& path) {
    std::string sprite;
    WithTemplate(path, [&](GameObject* go) {
        if (auto* sr = go->GetComponent<SpriteRenderer>()) sprite = sr->sprite;
    });
    return sprite;
}

std::string ReplaceFirst(std::string text, std::string_view what, const std::string& with) {
    const size_t at = text.find(what);
    if (at != std::string::npos) text.replace(at, what.size(), with);
    return text;
}

}  // namespace

// Turns the place of an interface element into a point on the board's plane, z = 0, so that
// world-space copies can fly to it. Without a RectTransform or a main camera the object's own
// position is used; a null object gives the origin.
Vec3 LevelManager::InterfaceWorldPoint(GameObject* go) {
    if (!go) return {};
    auto* rt = go->GetComponent<RectTransform>();
    Camera* cam = Camera::main();
    if (!rt || !cam) return go->transform().position();
    const Vec2 s = rt->ScreenPosition();
    Vec3 w = cam->ScreenToWorldPoint({s.x, s.y, 0});
    w.z = 0;
    return w;
}

std::string LevelManager::TargetText(std::string_view key) {
    return LocalizedText(key);
}

std::string LevelManager::GetTargetDescription() const {
    switch (target) {
        case Target::SCORE: {
            // Entry 6 only selects the wording and is not shown itself. With %s and no %n the goal
            // is told as a number of stars; with %n, alone or beside %s, it is told as points. An
            // absent entry counts as empty text, so it is logged and points are shown.
            const std::string wording = hud_.targetDiscriptions.size() > 6 ? hud_.targetDiscriptions[6] : "";
            if (wording.find("%s") != std::string::npos && wording.find("%n") == std::string::npos)
                return ReplaceFirst(TargetText("TargetStars"), "{0}",
                                    std::to_string(static_cast<int>(starsTargetCount)));
            if (wording.find("%n") == std::string::npos)
                Log::Error("goal descriptions: entry 6 ('{}') names neither %n nor %s; the points are shown",
                           wording);
            return ReplaceFirst(TargetText("TargetScore"), "{0}", std::to_string(GetScoresOfTargetStars()));
        }
        case Target::COLLECT:
            return TargetText("TargetCollect");
        case Target::ITEMS:
            return TargetText("TargetItems");
        case Target::BLOCKS:
            return TargetText("TargetBlocks");
        case Target::CAGES:
            return TargetText("TargetCages");
        case Target::BOMBS:
            return TargetText("TargetBombs");
    }
    return "";
}

// Counts the slots of the goal's list, whatever amount each still needs; goals without such a list
// give 0.
int LevelManager::GetActualIngredients() const {
    if (target == Target::COLLECT) return static_cast<int>(ingrTarget.size());
    if (target == Target::ITEMS) return static_cast<int>(collectItems.size());
    return 0;
}

void LevelManager::RechargeBombs() {
    // The bombs still on the board get their full counters back before play resumes: a
    // continue bought after a bomb ran out would otherwise be lost again at the next move by
    // a bomb that was about to run out too. The ones that went off are placed again.
    for (Item* piece : GetItems())
        if (piece->CurrentType == ItemsTypes::BOMB) {
            piece->bombTimer = bombTimer;
            if (piece->timerText) piece->timerText->text = std::to_string(bombTimer);
        }
    StartCoroutine(InitBombs());
}

// Rebuilds the goal display for the level just loaded. Everything is hidden first, so a display
// left from another kind of goal cannot stay visible beside the new one.
void LevelManager::InitTargets() {
    for (GameObject* display : {hud_.blocksObject, hud_.ingrObject, hud_.scoreTargetObject,
                                hud_.cageTargetObject, hud_.bombTargetObject})
        Show(display, false);
    // CreateCollectableTarget appends to this list, so the old entries are destroyed and forgotten
    // before new ones are built.
    for (auto& entry : listIngredientsGUIObjects) Destroy(entry);
    listIngredientsGUIObjects.clear();

    if (target == Target::COLLECT || target == Target::ITEMS) {
        Show(hud_.blocksObject, false);
        CreateCollectableTarget(hud_.ingrObject, target, false);
    } else {
        Show(hud_.ingrObject, false);
    }
    // A block goal with no blocks to clear matches none of these branches and shows no display.
    if (target == Target::BLOCKS && TargetBlocks() >= 1) {
        Show(hud_.blocksObject, true);
        SetGoalTotal(hud_.blocksObject, TargetBlocks());
    } else if (target == Target::SCORE) {
        Show(hud_.scoreTargetObject, true);
    } else if (target == Target::BOMBS) {
        StartCoroutine(InitBombs());
        Show(hud_.bombTargetObject, true);
        SetGoalTotal(hud_.bombTargetObject, bombsCollect);
    } else if (target == Target::CAGES) {
        Show(hud_.cageTargetObject, true);
        SetGoalTotal(hud_.cageTargetObject, TargetCages);
    }
    // The score bar's markers follow the thresholds of the level just read.
    if (LevelScoreBar::current()) LevelScoreBar::current()->PrepareStars();
}

std::string LevelManager::GoalEntryPicture(size_t k) const {
    if (k >= ingrTarget.size()) return "";
    if (target != Target::ITEMS) return ingrTarget[k].sprite;
    // A colour goal's entries show the pieces of their colour.
    std::string picture;
    if (k >= collectItems.size()) return picture;
    // Colours in collectItems count from 1 and pictures from 0: a value of 3 takes items[2], and a
    // value of 0 means no colour.
    const int colour = static_cast<int>(collectItems[k]) - 1;
    if (colour < 0) return picture;
    WithTemplate(itemPrefab, [&](GameObject* go) {
        if (const Item* item = go->GetComponent<Item>();
            item && colour < static_cast<int>(item->items.size()))
            picture = item->items[static_cast<size_t>(colour)];
    });
    return picture;
}

// Fills parent with one entry for each part of the goal that still has an amount, for the level's
// interface or, with ForDialog, for a dialog. It works from the member target, not from the
// parameter. Pictures are gathered first, then the row is measured, then the entries are built and
// placed.
void LevelManager::CreateCollectableTarget(GameObject* parent, Target /*tar*/, bool ForDialog) {
    if (!parent) return;
    parent->SetActive(true);

    // The entry template gives the score and bomb pictures and the entry width.
    std::string starPicture, bombPicture;
    // Stands in when the template cannot be built or has no RectTransform.
    float entryWidth = 100;
    WithTemplate(collectGuiPrefab, [&](GameObject* go) {
        if (auto* gui = go->GetComponent<GoalDisplay>()) {
            starPicture = gui->StarPicture();
            bombPicture = gui->BombPicture();
        }
        if (auto* rt = go->GetComponent<RectTransform>()) entryWidth = rt->size().x;
    });
    std::vector<std::string> pictures;
    switch (target) {
        case Target::SCORE:
            pictures.push_back(starPicture);
            break;
        case Target::BLOCKS:
            pictures.push_back(PictureOf(blockPrefab));
            break;
        case Target::CAGES:
            pictures.push_back(PictureOf(wireBlockPrefab));
            break;
        case Target::BOMBS:
            pictures.push_back(bombPicture);
            break;
        case Target::ITEMS:
            WithTemplate(itemPrefab, [&](GameObject* go) {
                const Item* item = go->GetComponent<Item>();
                for (CollectItems c : collectItems) {
                    const int colour = static_cast<int>(c) - 1;
                    if (colour < 0) continue;
                    // A colour without a picture still adds an empty string, which keeps the later
                    // pictures in step with their entries.
                    pictures.push_back(item && colour < static_cast<int>(item->items.size())
                                           ? item->items[static_cast<size_t>(colour)]
                                           : "");
                }
            });
            break;
        case Target::COLLECT:
            break;
    }

    // Single-entry goals show the one entry appended for them.
    size_t first = 0;
    // The amount for goals that are shown as one entry; -1 marks COLLECT and ITEMS, whose entries
    // are already in ingrTarget.
    const int single = target == Target::SCORE    ? 1
                       : target == Target::BLOCKS ? TargetBlocks()
                       : target == Target::CAGES  ? TargetCages
                       : target == Target::BOMBS  ? 1
                                                  : -1;
    if (single >= 0) {
        CollectedIngredients entry;
        entry.count = single;
        // The entry is added to the shared list, so each call for a single-entry goal makes
        // ingrTarget one longer. Moving first to the new element keeps the earlier ones out of the
        // row.
        ingrTarget.push_back(entry);
        first = ingrTarget.size() - 1;
    }

    const float spacing = ForDialog ? 200.f : 100.f;
    int m = 0;
    // Counts by the same test as the building loop below; if the two differed, the row would no
    // longer be centred.
    for (size_t k = first; k < ingrTarget.size(); ++k)
        if (ingrTarget[k].count > 0) ++m;
    // Three entries 100 wide take 300 units at spacing 100 and are placed at x = -100, 0 and 100.
    // In a dialog they take 500 and are placed at -200, 0 and 200.
    const float width = spacing * static_cast<float>(m - 1) + entryWidth;
    if (auto* rt = parent->GetComponent<RectTransform>()) rt->SetSize({width, rt->size().y});

    size_t picture = 0;
    int n = 0;
    for (size_t k = first; k < ingrTarget.size(); ++k) {
        if (ingrTarget[k].count <= 0) continue;
        GameObject* go = Resources::Instantiate(collectGuiPrefab, parent);
        GoalEntry* ingr = go ? go->GetComponent<GoalEntry>() : nullptr;
        // Without a GoalEntry the template is unusable for the whole row, so building stops here
        // instead of logging the same error for each entry.
        if (!ingr) {
            if (go) Destroy(go);
            Log::Error("goal entry template '{}' has no Ingr", collectGuiPrefab);
            return;
        }
        ingr->SetDialogLook(ForDialog);
        listIngredientsGUIObjects.push_back(go);
        // Pictures are used up in order by the entries that can show one, so this index runs
        // separately from k. No pictures were gathered for COLLECT.
        if (target != Target::COLLECT && ingr->HasPicture()) {
            if (picture < pictures.size()) ingr->SetPicture(pictures[picture]);
            ++picture;
        }
        // The entry is given its index in ingrTarget, not its place in the row. With counts 0, 2,
        // 1 the first entry shown has index 1 and stands at place 0.
        ingr->Setup(static_cast<int>(k), target, ingrTarget[k]);
        if (auto* rt = go->GetComponent<RectTransform>())
            rt->SetAnchoredPosition({spacing * static_cast<float>(n) - width / 2 + entryWidth / 2, 0});
        ++n;
    }
}

// Sends copies of a collected piece or block layer to the goal display. GoalFlightsOf decides
// which flights the object earns, possibly none; each one gets its own copy, so the flight does
// not depend on obj living on.
void LevelManager::CheckCollectedTarget(GameObject* obj) {
    if (!obj) return;
    // A flight needs a place to go on the goal display.
    auto destination = [this](int kind) -> GameObject* {
        if (target == Target::COLLECT || target == Target::ITEMS) {
            if (!hud_.ingrObject || kind < 0 || kind >= NumIngredients) return nullptr;
            return hud_.ingrObject->FindChild("Ingr" + std::to_string(kind));
        }
        if (target == Target::BLOCKS) return hud_.blocksObject;
        if (target == Target::BOMBS) return hud_.bombTargetObject;
        // Score and cage goals have no destination, so nothing flies for them.
        return nullptr;
    };
    auto fly = [&](const std::string& sprite, int kind, float scale) {
        // Without a destination no coroutine starts, and the count it would take from ingrTarget
        // is not taken either.
        if (!destination(kind)) return;
        GameObject* copy = GameObject::Create("TargetFlight");
        copy->transform().SetPosition(obj->transform().position());
        copy->transform().localScale = {scale, scale, 1};
        auto* sr = copy->AddComponent<SpriteRenderer>(sprite);
        sr->sortingOrder = kFlightOrder;
        StartCoroutine(StartAnimateIngredient(copy, kind));
    };

    Item* item = obj->GetComponent<Item>();
    // An object with an Item is treated as a piece even if it also has a Square; the layer is
    // looked up only when there is no Item.
    const Square* layer = item ? nullptr : obj->GetComponent<Square>();
    const ModelPiece piece = item ? PieceModel(*item) : ModelPiece{};
    const std::optional<SquareTypes> layerType = layer ? std::optional<SquareTypes>(layer->type)
                                                       : std::nullopt;
    for (const GoalFlight& f : GoalFlightsOf(Goals(), item ? &piece : nullptr, layerType)) {
        std::string sprite;
        // PieceColour and PieceOwn are read from item, so GoalFlightsOf may return them only when
        // it was given a piece. A colour outside the item's pictures leaves the sprite name empty,
        // and the copy still flies.
        if (f.picture == FlightPicture::PieceColour) {
            if (item->COLOR >= 0 && item->COLOR < static_cast<int>(item->items.size()))
                sprite = item->items[static_cast<size_t>(item->COLOR)];
        } else if (f.picture == FlightPicture::PieceOwn) {
            // An ingredient's or a bomb's picture is the piece's own.
            if (item->sprRenderer) sprite = item->sprRenderer->sprite;
        } else if (auto* sr = obj->GetComponent<SpriteRenderer>()) {
            sprite = sr->sprite;
        }
        fly(sprite, f.entry, f.bomb ? kBombFlightScale : kFlightScale);
    }
}

// Flies one copy to the goal display and does the counting for it. The amount is taken at the
// start of the flight, while the win check waits for the landing. The copy is held by Ref and
// tested at each step, so the counting and the check still run if it is gone.
Routine LevelManager::StartAnimateIngredient(Ref<GameObject> copy, int kind) {
    goals_.SetIngredientFly(true);
    GameObject* dest = nullptr;
    if (target == Target::COLLECT || target == Target::ITEMS) {
        if (hud_.ingrObject && kind >= 0 && kind < NumIngredients)
            dest = hud_.ingrObject->FindChild("Ingr" + std::to_string(kind));
    } else if (target == Target::BLOCKS) {
        dest = hud_.blocksObject;
    } else if (target == Target::BOMBS) {
        dest = hud_.bombTargetObject;
    }
    const Vec3 start = copy ? copy->transform().position() : Vec3{};
    // With no destination the copy ends at the height and place where it began.
    const Vec3 end = dest ? InterfaceWorldPoint(dest) : start;
    const AnimationCurve curveX({{0, start.x}, {0.4f, end.x}});
    const float lift = Random::Range(-2.f, 0.5f);
    // The height passes through a random point at 0.2, from 2 below the start to 0.5 above it, so
    // copies that leave together spread out. x reaches the goal at 0.4 and y at 0.5.
    const AnimationCurve curveY({{0, start.y}, {0.2f, start.y + lift}, {0.5f, end.y}});
    const float speed = Random::Range(0.4f, 0.6f);
    // kind may lie outside the list, as for goals without entries, and a count stops at 0: with 1
    // left, a second flight of that kind changes nothing.
    if (!ingrTarget.empty() && kind >= 0 && kind < static_cast<int>(ingrTarget.size()) &&
        ingrTarget[static_cast<size_t>(kind)].count > 0)
        ingrTarget[static_cast<size_t>(kind)].count -= 1;
    // A bomb counts for the goal from here on, like the entries counted just above.
    const bool bomb = target == Target::BOMBS;
    // Paired with BombFlightLanded after the loop; the goal is kept in a local so both calls are
    // made or neither, even if target changes during the flight.
    if (bomb) goals_.BombFlightStarted();

    const float startTime = Time::time();
    float d = 0;
    while (d < kFlightEnd) {
        // Measured from the start time instead of being summed up, so uneven steps do not change
        // the length of the flight. At speed 0.5 it ends after 1 s.
        d = (Time::time() - startTime) * speed;
        if (copy) {
            copy->transform().SetPosition({curveX.Evaluate(d), curveY.Evaluate(d), 0});
            // The loop resumes once per fixed update, so the spin advances by the fixed step.
            copy->transform().localRotation += kSpin * Time::fixedDeltaTime;
        }
        co_await WaitForFixedUpdate();
    }
    // Recorded before the check below, so a decision taken there no longer finds this bomb in
    // flight.
    if (bomb) goals_.BombFlightLanded();
    Destroy(copy);
    // While a move is still being resolved its end decides: the pieces the move has yet to
    // destroy (a long chain goes one piece every 0.03 s) would not be counted by a decision
    // taken here, and a last move would be lost with its goal met.
    if (GameStatus == GameState::Playing && !dragBlocked) CheckWinLose();
    goals_.SetIngredientFly(false);
}

}  // namespace mirlobo
