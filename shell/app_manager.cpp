/*
 * Keeps one AppManager across scene loads and passes its calls on to the engine, the event system
 * and the settings object. Fades and interstitials take no time here: a given callback has run
 * before the call returns.
 */
#include "shell/app_manager.h"

#include "platform/core/engine.h"
#include "platform/ui/event_system.h"

namespace mirlobo {

void AppManager::Awake() {
    if (i() && i() != this) {
        // Leaves before i is written, so the first copy stays registered.
        Destroy(gameObject());
        return;
    }
    i() = this;
    gameObject()->DontDestroyOnLoad();
}

void AppManager::OnDestroy() {
    // A second copy is destroyed too, and must not clear the first one's registration.
    if (i() == this) i() = nullptr;
}

void AppManager::SetInput(bool state) {
    if (EventSystem* es = EventSystem::current()) es->SetInput(state);
}

bool AppManager::inputEnabled() const {
    EventSystem* es = EventSystem::current();
    // A scene without an event system counts as enabled.
    return !es || es->inputEnabled();
}

void AppManager::SetSettings(bool state) {
    if (settings) settings->SetActive(state);
}

void AppManager::FadeIn(std::function<void()> callback) {
    if (callback) callback();
}

void AppManager::FadeOut(std::function<void()> callback) {
    if (callback) callback();
}

void AppManager::FadeOutIn(std::function<void()> action) {
    FadeOut([this, action] {
        if (action) action();
        FadeIn();
    });
}

void AppManager::LoadMain() {
    Engine::Get().LoadScene(kMainScene);
}

void AppManager::LoadGame() {
    Engine::Get().LoadScene(kGameScene);
}

void AppManager::SetBlackScreen(bool) {}

void AppManager::ShowInterstitial(std::function<void()> callback) {
    if (callback) callback();
}

void SetInterfaceInput(bool state) {
    if (AppManager* app = AppManager::i())
        app->SetInput(state);
    else if (EventSystem* es = EventSystem::current())
        es->SetInput(state);
}

}  // namespace mirlobo
