/*
 * Puts a purchase question to the player and carries the answer back to the test store. Awake
 * registers a confirmer with the store; when the store calls it, Ask keeps the callback in
 * answer_, fills in the texts and shows the window. The buttons, the back key and the end of the
 * scene all go through Answer, which hides the window and passes the choice on. A filled answer_
 * marks an open question.
 */
#include "shell/store/test_store_dialog.h"

#include <fmt/format.h>

#include "platform/core/input.h"
#include "platform/core/input_actions.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/ui_builder.h"
#include "shell/kit/popup_window.h"
#include "shell/store/in_apps_integration.h"

namespace mirlobo {

namespace {

const Color kInk = Color::RGBA8(0x4a, 0x2c, 0x6a);

Text* Line(GameObject* parent, std::string name, float y, float height, std::string text, float size) {
    Text* t = MakeText(parent, std::move(name), AnchorPreset::Center, {0, y}, {820, height}, std::move(text),
                       size, kInk);
    t->bold = true;
    t->bestFit = true;
    // Best fit may shrink a line to half its size, so the pack line, which can hold a whole
    // product id, goes from 72 down to 36.
    t->minFontSize = size / 2;
    return t;
}

void ChoiceButton(GameObject* parent, std::string name, float x, float y, std::string sprite,
                  std::string label, std::function<void()> onClick) {
    Button* b = MakeButton(parent, std::move(name), AnchorPreset::Center, {x, y}, {360, 150},
                           std::move(sprite), std::move(onClick));
    Text* t = MakeText(b->gameObject(), "Text", AnchorPreset::Stretch, {0, 6}, {0, 0}, std::move(label), 56);
    t->bold = true;
}

}  // namespace

TestStoreDialog* TestStoreDialog::Build() {
    // The root stays active (it holds the store's connection); the window is what shows.
    Canvas* canvas = MakeCanvas("TestStore", 40);
    auto* dialog = canvas->gameObject()->AddComponent<TestStoreDialog>();
    RectTransform* root = MakeRect(canvas->gameObject(), "TestStoreDialog", AnchorPreset::Stretch, {0, 0},
                                   {0, 0});
    GameObject* w = root->gameObject();
    dialog->window = w;
    MakeImage(w, "Dim", AnchorPreset::Stretch, {0, 0}, {0, 0}, "", Color(0, 0, 0, 0.55f));
    Image* panel = MakeImage(w, "Panel", AnchorPreset::Center, {0, 0}, {940, 1040}, "ui_panel");
    GameObject* p = panel->gameObject();
    // The title in the panel's header band, the rest below it, the buttons clear of the rim.
    Text* title = Line(p, "Title", 440, 110, kTitle, 60);
    title->color = Color::white();
    auto* outline = title->gameObject()->AddComponent<Outline>();
    outline->effectColor = Color::RGBA8(50, 20, 100);
    outline->effectDistance = 4;
    Line(p, "Note", 270, 110, "This is the desktop's test store: nothing is charged.", 40);
    dialog->textPack = Line(p, "Pack", 130, 120, "", 72);
    dialog->textPrice = Line(p, "Price", 10, 100, "", 60);
    ChoiceButton(p, "StoreBuy", -200, -150, "ui_button_green", "Buy",
                 [dialog] { dialog->Answer(TestStore::Answer::Buy); });
    ChoiceButton(p, "StoreCancel", 200, -150, "ui_button_blue", "Cancel",
                 [dialog] { dialog->Answer(TestStore::Answer::Cancel); });
    ChoiceButton(p, "StoreFail", 0, -320, "ui_button_red", "Fail",
                 [dialog] { dialog->Answer(TestStore::Answer::Fail); });
    w->SetActive(false);
    return dialog;
}

void TestStoreDialog::Awake() {
    // The confirmer captures this, so it must be taken out of the store again in OnDestroy.
    if (TestStore* store = CurrentTestStore())
        store->SetConfirmer([this](const Product& product, std::function<void(TestStore::Answer)> answer) {
            Ask(product, std::move(answer));
        });
}

void TestStoreDialog::OnDestroy() {
    // A question left open when the scene goes is answered as cancelled, so the store is
    // free for the next purchase.
    if (answer_) Answer(TestStore::Answer::Cancel);
    // Repeated here because Answer lifts the overlay only when a question was open. The confirmer
    // goes last; left in place, it would call into a destroyed component.
    PopupWindow::SetOverlay(this, false);
    if (TestStore* store = CurrentTestStore()) store->SetConfirmer(nullptr);
}

void TestStoreDialog::Update() {
    if (showing() && InputActions::Released(Action::Back)) {
        PopupWindow::TakeBackKey();
        Answer(TestStore::Answer::Cancel);
    }
}

bool TestStoreDialog::showing() const {
    return window && window->activeSelf();
}

void TestStoreDialog::Ask(const Product& product, std::function<void(TestStore::Answer)> answer) {
    answer_ = std::move(answer);
    const GemProduct* pack = nullptr;
    for (const GemProduct& p : InAppsIntegration::RegisteredPacks())
        if (p.inAppId == product.definition.id) pack = &p;
    // A registered pack of 120 at 2.99 reads "120 gems" and "Price: 2.99 (not charged)". A product
    // that matches no pack shows its raw id and an empty price.
    if (textPack) textPack->text = pack ? fmt::format("{} gems", pack->count) : product.definition.id;
    if (textPrice) textPrice->text = pack ? fmt::format("Price: {:.2f} (not charged)", pack->price) : "";
    if (window) window->SetActive(true);
    PopupWindow::SetOverlay(this, true);
}

void TestStoreDialog::Answer(TestStore::Answer a) {
    if (!answer_) return;
    // The callback is moved out and answer_ emptied first, so a second press finds no question and
    // returns. It is called last because it may lead straight to another Ask: hiding the window
    // after the call would hide that new question.
    auto answer = std::move(answer_);
    answer_ = nullptr;
    if (window) window->SetActive(false);
    PopupWindow::SetOverlay(this, false);
    answer(a);
}

}  // namespace mirlobo
