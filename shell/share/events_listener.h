#pragma once
// Listens to the board controller's eight game-step notifications while enabled. Its
// handlers send nothing: the game's analytics events are sent by the screens where they
// happen; this is where per-step reports would go.
#include <array>

#include "platform/core/event.h"
#include "platform/core/object.h"

namespace mirlobo {

class EventsListener : public Component {
  public:
    void OnEnable() override;
    void OnDisable() override;

    void OnMapState() {}
    void OnEnterGame() {}
    void OnLevelLoaded() {}
    void OnMenuPlay() {}
    void OnMenuComplete() {}
    void OnStartPlay() {}
    void OnWin() {}
    void OnLose() {}
    void AnalyticsEvent(const char* /*event*/, int /*level*/) {}

  private:
    std::array<Subscription, 8> subscriptions_;
};

}  // namespace mirlobo
