#pragma once
// Builds the shops and the boost information window of the game scene under the menus'
// canvas, over every other menu, and hands them to the game manager.
namespace mirlobo {

class GameObject;
class GameManager;
class LifeShop;
class GemsShop;
class BoostInfo;

struct ShopScreens {
    LifeShop* lifeShop = nullptr;
    GemsShop* gemsShop = nullptr;
    BoostInfo* boostInfo = nullptr;

    void ConnectTo(GameManager& gm) const;
};

ShopScreens BuildShopScreens(GameObject* canvasGlobal);

}  // namespace mirlobo
