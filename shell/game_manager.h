#pragma once
// The navigation hub of the game scene: the menus and banners around a level.
#include "platform/core/context.h"
#include "platform/core/object.h"

namespace mirlobo {

class GameManager : public Component {
public:
    static GameManager*& i() { return InstanceRef<GameManager>(); }  // one per context

    GameObject* canvasGlobal = nullptr;  // parent of every menu of the game scene
    GameObject* menuPlay = nullptr;
    GameObject* menuPause = nullptr;
    GameObject* liveShop = nullptr;
    GameObject* gemsShop = nullptr;
    GameObject* menuComplete = nullptr;
    GameObject* menuFailed = nullptr;
    GameObject* panelPrePlay = nullptr;
    GameObject* panelPreComplete = nullptr;
    GameObject* panelPreFailed = nullptr;
    GameObject* menuGameOver = nullptr;
    GameObject* adsNotAvailable = nullptr;
    bool playOnEnable = true;

    // Registers as i and closes every menu (each direct child of canvasGlobal).
    void Awake() override;
    // A later game scene's manager replaces i; a destroyed one leaves none behind.
    void OnDestroy() override;
    // Shows a menu or banner; nothing when the scene has none.
    void ShowMenu(GameObject* menu);
};

}  // namespace mirlobo
