#pragma once
// The boost information window: what a boost does, with its picture.
#include "board/types.h"
#include "platform/core/context.h"
#include "shell/kit/popup_window.h"

namespace mirlobo {

class Image;
class Text;

class BoostInfo : public PopupWindow {
  public:
    static BoostInfo*& current() { return InstanceRef<BoostInfo>(); }  // the game scene's

    Image* image = nullptr;
    Text* textHeader = nullptr;
    Text* textDescription = nullptr;
    Text* textButton = nullptr;

    // Shows the window on the boost of that kind.
    void Show(BoostType type);
    void OnDestroy() override;

    // Builds the window (hidden) under the menus' canvas.
    static BoostInfo* Build(GameObject* canvasRoot);
};

}  // namespace mirlobo
