/*
 * Holds one subscription per board notification while the component is enabled, each forwarding to
 * the handler of the same name.
 */
#include "shell/share/events_listener.h"

#include "match/level_manager.h"

namespace mirlobo {

void EventsListener::OnEnable() {
    subscriptions_ = {
        Subscription(LevelManager::OnMapState(), [this] { OnMapState(); }),
        Subscription(LevelManager::OnEnterGame(), [this] { OnEnterGame(); }),
        Subscription(LevelManager::OnLevelLoaded(), [this] { OnLevelLoaded(); }),
        Subscription(LevelManager::OnMenuPlay(), [this] { OnMenuPlay(); }),
        Subscription(LevelManager::OnMenuComplete(), [this] { OnMenuComplete(); }),
        Subscription(LevelManager::OnStartPlay(), [this] { OnStartPlay(); }),
        Subscription(LevelManager::OnWin(), [this] { OnWin(); }),
        Subscription(LevelManager::OnLose(), [this] { OnLose(); }),
    };
}

// The handlers capture a bare this, so the subscriptions must not outlive the component; the array
// keeps its slots for the next OnEnable.
void EventsListener::OnDisable() {
    for (Subscription& s : subscriptions_) s.Reset();
}

}  // namespace mirlobo
