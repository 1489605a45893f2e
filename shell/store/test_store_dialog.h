#pragma once
// The desktop test store's confirmation: a dialog that says plainly that no real payment is
// made, names the gem pack and its price, and answers the store with Buy ("StoreBuy"),
// Cancel ("StoreCancel", also the back key) or a failed payment ("StoreFail").
#include <functional>
#include <string>

#include "platform/core/object.h"
#include "platform/services/purchasing.h"

namespace mirlobo {

class Text;

class TestStoreDialog : public Component {
  public:
    static constexpr char kTitle[] = "Test store \xe2\x80\x94 no real payment";

    // Builds the dialog on a canvas of its own, above every other screen, and connects it
    // to this context's test store.
    static TestStoreDialog* Build();

    void Awake() override;
    void OnDestroy() override;
    void Update() override;

    // Shows the question for the product; answer is called once with the player's choice.
    void Ask(const Product& product, std::function<void(TestStore::Answer)> answer);
    void Answer(TestStore::Answer a);
    bool showing() const;

    GameObject* window = nullptr;
    Text* textPack = nullptr;
    Text* textPrice = nullptr;

  private:
    std::function<void(TestStore::Answer)> answer_;
};

}  // namespace mirlobo
