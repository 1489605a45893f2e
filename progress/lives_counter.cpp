#include "progress/lives_counter.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <fmt/format.h>

#include "match/settings_keys.h"
#include "platform/core/context.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/io/language_table.h"
#include "platform/io/wall_clock.h"
#include "platform/ui/graphic.h"
#include "progress/init_script.h"

namespace mirlobo {
namespace {

// The counters of a game, in the order they were made.
struct LivesCounters {
    std::vector<LIFESAddCounter*> all;
};

LivesCounters& Counters() {
    return Context::Current().Get<LivesCounters>();
}

}  // namespace

LIFESAddCounter* LIFESAddCounter::First() {
    const auto& all = Counters().all;
    return all.empty() ? nullptr : all.front();
}

void LIFESAddCounter::Awake() {
    Counters().all.push_back(this);
}

void LIFESAddCounter::OnDestroy() {
    std::erase(Counters().all, this);
}

void LIFESAddCounter::OnEnable() {
    startTimer = false;
}

void LIFESAddCounter::Start() {
    text = GetComponent<Text>();
    if (InitScript* init = InitScript::Instance()) TotalTimeForRestLife = init->RestLifeInterval();
}

void LIFESAddCounter::ResetTimer() {
    InitScript::RestLifeTimer() = TotalTimeForRestLife;
}

void LIFESAddCounter::Update() {
    InitScript* init = InitScript::Instance();
    if (!init) return;
    if (!startTimer && InitScript::lifes() < init->CapOfLife) startTimer = CatchUp();
    // Lives come back over real time, and the game's time scale may be 0 while the map shows:
    // the clock runs on the frame's real seconds.
    if (startTimer) Tick(Time::unscaledDeltaTime());

    if (InitScript::lifes() < init->CapOfLife) {
        const bool hours = init->TotalTimeForRestLifeHours > 0;
        const float t = InitScript::RestLifeTimer();
        const float h = hours ? std::floor(t / 3600) : 0;
        const float r = t - h * 3600;
        const float m = std::floor(r / 60);
        const float s = std::floor(r - m * 60);
        if (text) {
            // Minutes are not bounded: 960 seconds read 16:00.
            text->text = hours ? fmt::format("{:02}:{:02}:{:02}", static_cast<int>(h), static_cast<int>(m),
                                             static_cast<int>(s))
                               : fmt::format("{:02}:{:02}", static_cast<int>(m), static_cast<int>(s));
            text->SetEnabled(true);
        }
        isFull = false;
    } else {
        if (text) text->text = LocalizedText(fullLegend);
        isFull = true;
    }
}

double LIFESAddCounter::SecondsAway() {
    std::string& departure = InitScript::DateOfExit();
    if (IsNoDeparture(departure)) departure = InitScript::NowText();
    std::optional<WallClock::time_point> departed = ParseLocalIso(departure);
    if (!departed) {
        // A text this game did not write (an older build's form, an edited store): counted as
        // no departure, so the clock goes on from now.
        Log::Warning("{}: the stored departure time \"{}\" is not a date and time; counting from now",
                     kDateOfExitKey, departure);
        departure = InitScript::NowText();
        departed = ParseLocalIso(departure);
        if (!departed) return 0;
    }
    const double away = SecondsBetween(*departed, WallClock::Now());
    // A clock moved back since the departure gives a negative time away; counting it would
    // put time back on the countdown. It counts as no time away: no life and no time lost.
    return std::max(away, 0.0);
}

bool LIFESAddCounter::CatchUp() {
    InitScript* init = InitScript::Instance();
    const double away = SecondsAway();
    const float needed = TotalTimeForRestLife * static_cast<float>(init->CapOfLife - InitScript::lifes());
    if (away > needed) {
        // One life per frame until the cap: the catch-up runs again on the next frame.
        init->AddLife(1);
        InitScript::RestLifeTimer() = 0;
        return false;
    }
    Tick(SecondsAway());
    return true;
}

void LIFESAddCounter::Tick(double seconds) {
    InitScript* init = InitScript::Instance();
    float& rest = InitScript::RestLifeTimer();
    if (rest <= 0) rest = TotalTimeForRestLife;
    rest -= static_cast<float>(seconds);
    // A life is granted with up to one second still on the clock.
    if (rest <= 1.0f && InitScript::lifes() < init->CapOfLife) {
        init->AddLife(1);
        rest = TotalTimeForRestLife;
    }
}

void LIFESAddCounter::OnApplicationPause(bool paused) {
    if (paused)
        InitScript::DateOfExit() = InitScript::NowText();
    else
        startTimer = false;
}

void LIFESAddCounter::OnApplicationQuit() {
    InitScript::DateOfExit() = InitScript::NowText();
}

void NextLifeDisplay::Start() {
    text = GetComponent<Text>();
}

void NextLifeDisplay::Update() {
    if (!text) return;
    LIFESAddCounter* shown = counter ? counter.get() : LIFESAddCounter::First();
    if (shown && !shown->isFull)
        text->text = fmt::format("{} {}", LocalizedText(timeLegend),
                                 shown->text ? shown->text->text : std::string());
    else
        text->text.clear();
}

}  // namespace mirlobo
