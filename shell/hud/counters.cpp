// The in-level counters: score, limit with its alarm, and the name-ruled Counter_.
#include "shell/hud/counters.h"

#include <cmath>
#include <cstdio>

#include "match/level_manager.h"
#include "match/settings_keys.h"
#include "platform/core/time.h"
#include "platform/io/language_table.h"
#include "platform/io/settings_store.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "progress/init_script.h"
#include "shell/audio/sound_base.h"
#include "shell/hud/target_gui.h"

namespace mirlobo {

namespace {

// The level's caption in capitals (the language table's words for it are plain ASCII).
std::string UpperAscii(std::string s) {
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return s;
}

void PlaySound(const char* field) {
    if (SoundBase::i()) SoundBase::i()->PlayClip(field);
}

std::string Fraction(int done, int total) {
    return std::to_string(done) + "/" + std::to_string(total);
}

}  // namespace

// Splits whole seconds into minutes and a remainder: 125 gives m = 2 and s = 125 - 120 = 5, shown
// as "02:05". From 100 minutes on the minutes simply take more digits.
std::string FormatLimitTime(int limit) {
    const int m = static_cast<int>(std::floor(static_cast<float>(limit) / 60.f));
    const int s = static_cast<int>(std::floor(static_cast<float>(limit) - 60.f * static_cast<float>(m)));
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02d:%02d", m, s);
    return buf;
}

void Counter::Awake() {
    text = GetComponent<Text>();
}

void CounterScore::OnEnable() {
    if (textScoreTitle) textScoreTitle->text = LocalizedText("Score");
    // The callback holds a Ref and checks it, so a language change that arrives after the
    // component is gone does nothing. OnDisable ends the subscription and the next OnEnable makes
    // a new one, setting the title afresh to catch changes missed in between.
    Ref<CounterScore> self(this);
    languageSet_ = Subscription(LanguageSetEvent(), [self] {
        if (CounterScore* c = self.get(); c && c->textScoreTitle)
            c->textScoreTitle->text = LocalizedText("Score");
    });
}

void CounterScore::OnDisable() {
    languageSet_.Reset();
}

void CounterScore::Update() {
    if (text) text->text = std::to_string(LevelManager::Score());
}

void CounterLimit::Awake() {
    Counter::Awake();
    if (!outline) outline = GetComponent<Outline>();
    // The normal colours are read here, before Update can apply the alarm; SetAlarmColor later
    // restores exactly these, so reading them during an alarm would make red permanent.
    if (text) colorText = text->color;
    if (outline) colorOutline = outline->effectColor;
}

void CounterLimit::OnEnable() {
    alert = false;
    lastTime = 0;
    SetTitle();
    Ref<CounterLimit> self(this);
    languageSet_ = Subscription(LanguageSetEvent(), [self] {
        if (CounterLimit* c = self.get()) c->SetTitle();
    });
}

void CounterLimit::OnDisable() {
    languageSet_.Reset();
}

void CounterLimit::SetTitle() {
    LevelManager* lm = LevelManager::i();
    if (textLimitTitle && lm)
        textLimitTitle->text = LocalizedText(lm->limitType == LIMIT::TIME ? "Time" : "Moves");
}

void CounterLimit::Update() {
    LevelManager* lm = LevelManager::i();
    if (!lm || !text) return;
    // The interface is shown before the level text is read, so the caption follows too.
    SetTitle();
    if (lm->limitType == LIMIT::TIME) {
        text->text = FormatLimitTime(lm->Limit);
        // The time alarm needs both 15 seconds or less and a game in play: at 16, or in another
        // game state, the normal colours return.
        if (lm->Limit > 15 || lm->gameStatus() != GameState::Playing) {
            SetAlarmColor(false);
        } else {
            SetAlarmColor(true);
            // At most one warning per 15 seconds of the clock: after a sound at 100, the next
            // needs a time above 115. OnEnable resets lastTime to 0, which allows a new warning
            // once the clock is past 15.
            if (Time::time() > lastTime + 15) {
                lastTime = Time::time();
                PlaySound("timeOut");
            }
        }
        return;
    }
    text->text = std::to_string(lm->Limit);
    // The move alarm starts at 5 and, unlike the time alarm, ignores the game state. alert limits
    // the sound to one per descent; gaining moves, say from 4 to 9, rearms it.
    if (lm->Limit > 5) {
        alert = false;
        SetAlarmColor(false);
    } else {
        SetAlarmColor(true);
        if (!alert) {
            alert = true;
            PlaySound("alert");
        }
    }
}

void CounterLimit::SetAlarmColor(bool state) {
    if (text) text->color = state ? kAlarmRed : colorText;
    if (outline) outline->effectColor = state ? kAlarmWhite : colorOutline;
}

// Looks up the text and the parent's TargetGUI once. Start, OnEnable and Update all call it, so
// the order in which they first run does not matter. The result is kept even when null, so both
// must be in place before the first call.
void Counter_::Bind() {
    if (bound_) return;
    bound_ = true;
    txt = GetComponent<Text>();
    if (GameObject* p = gameObject()->parent()) parentGUI = p->GetComponent<TargetGUI>();
}

void Counter_::Start() {
    Bind();
}

void Counter_::OnEnable() {
    Bind();
    alert = false;
    lastTime = 0;
    LevelManager* lm = LevelManager::i();
    // The score goal is written only here, since Update has no rule for this name; a changed goal
    // shows after the object is enabled again.
    if (gameObject()->name == "TargetScore" && lm && lm->target == Target::SCORE && txt)
        txt->text = std::to_string(lm->GetScoresOfTargetStars());
}

void Counter_::SetDone() {
    if (parentGUI) parentGUI->Done();
}

// The limit rule for an object named "Limit". It differs from CounterLimit in time levels, where
// the alarm starts at 30 seconds and sounds at most every 30; for moves both start at 5. It also
// sets the text's position, and its scale for a time limit, on each call.
void Counter_::UpdateLimit() {
    LevelManager* lm = LevelManager::i();
    if (!lm || !txt) return;
    auto* rt = GetComponent<RectTransform>();
    if (lm->limitType == LIMIT::TIME) {
        txt->text = FormatLimitTime(lm->Limit);
        transform().localScale = {0.35f, 0.35f, 0.35f};
        if (rt) rt->SetAnchoredPosition({-445, -42});
        if (lm->Limit <= 30 && lm->gameStatus() == GameState::Playing) {
            txt->color = kAlarmRed;
            if (Time::time() > lastTime + 30) {
                lastTime = Time::time();
                PlaySound("timeOut");
            }
        } else {
            txt->color = kLimitNormal;
        }
        return;
    }
    txt->text = std::to_string(lm->Limit);
    if (rt) rt->SetAnchoredPosition({-460, -42});
    if (lm->Limit < 6) {
        txt->color = kAlarmRed;
        if (!alert) {
            alert = true;
            PlaySound("alert");
        }
    } else {
        alert = false;
        txt->color = kLimitNormal;
    }
}

// The object's name selects the rule, so renaming an object changes or stops its counter. "Lifes"
// and "Level" come before the null check on the level manager because they have a fallback without
// one; the goal rules after it do not.
void Counter_::Update() {
    Bind();
    LevelManager* lm = LevelManager::i();
    const std::string& name = gameObject()->name;
    if (name == "Limit") {
        UpdateLimit();
        return;
    }
    if (!txt) return;
    if (name == "Lifes") {
        // Through GetLife: lives stored above the cap are brought down to it.
        InitScript* init = InitScript::Instance();
        txt->text = std::to_string(init ? init->GetLife() : InitScript::lifes());
        return;
    }
    if (name == "Level") {
        // The level being played (a test play's is not the one chosen on the map).
        txt->text = UpperAscii(LocalizedText("Level")) + " " +
                    std::to_string(lm ? lm->currentLevel : Settings::GetInt(kOpenLevelKey));
        return;
    }
    if (!lm) return;
    if (name == "TargetBlocks") {
        // TargetBlocks counts what is left, so the difference is the progress: 20 in total with 6
        // left shows "14/20". SetDone is called again on each frame while none are left. Cages and
        // ingredients follow the same pattern.
        txt->text = Fraction(totalCount - lm->TargetBlocks(), totalCount);
        if (lm->TargetBlocks() == 0) SetDone();
    } else if (name == "TargetCages") {
        txt->text = Fraction(totalCount - lm->TargetCages, totalCount);
        if (lm->TargetCages == 0) SetDone();
    } else if (name == "TargetBombs") {
        // The bomb tracker counts upwards instead, so its value is shown directly: 2 of 3 gives
        // "2/3", and the goal is done at 3 or more.
        txt->text = Fraction(lm->goalTracker().TargetBombs(), totalCount);
        if (lm->goalTracker().TargetBombs() >= totalCount) SetDone();
    } else if (name == "CountIngr") {
        // An entry whose number has no ingredient in the level's list keeps its present text.
        if (ingrTrackNumber < 0 || ingrTrackNumber >= static_cast<int>(lm->ingrTarget.size())) return;
        const int count = lm->ingrTarget[static_cast<size_t>(ingrTrackNumber)].count;
        txt->text = Fraction(totalCount - count, totalCount);
        if (count == 0) SetDone();
    } else if (name == "CountStar") {
        // The star goal is taken from the level, so totalCount plays no part in this rule.
        const int goal = static_cast<int>(lm->starsTargetCount);
        txt->text = Fraction(lm->goalTracker().stars(), goal);
        if (lm->goalTracker().stars() == goal) SetDone();
    } else if (name == "CountIngrForMenu") {
        // The menu shows the amount to collect, not the progress; for a bomb goal it comes from
        // the level instead of totalCount.
        txt->text = std::to_string(lm->target == Target::BOMBS ? lm->bombsCollect : totalCount);
    } else if (name == "TargetDescription1") {
        txt->text = lm->GetTargetDescription();
    }
}

}  // namespace mirlobo
