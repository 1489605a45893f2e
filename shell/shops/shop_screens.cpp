#include "shell/shops/shop_screens.h"

#include "shell/boosts/boost_info.h"
#include "shell/help/help.h"
#include "shell/kit/game_manager.h"
#include "shell/shops/gems_shop.h"
#include "shell/shops/life_shop.h"

namespace mirlobo {

ShopScreens BuildShopScreens(GameObject* canvasGlobal) {
    Help::RegisterPrefab();
    ShopScreens s;
    s.boostInfo = BoostInfo::Build(canvasGlobal);
    s.lifeShop = LifeShop::Build(canvasGlobal);
    // The gem shop opens over the life shop's and the failed menu's buttons.
    s.gemsShop = GemsShop::Build(canvasGlobal);
    return s;
}

void ShopScreens::ConnectTo(GameManager& gm) const {
    if (lifeShop) gm.liveShop = lifeShop->gameObject();
    if (gemsShop) gm.gemsShop = gemsShop->gameObject();
    // The how-to-play help whose template was registered above, when the player asked for it
    // on the way in.
    gm.startHelp = [] {
        if (Help::TakeGameSceneRequest()) Help::Show(false);
    };
}

}  // namespace mirlobo
