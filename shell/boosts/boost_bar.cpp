/*
 * Builds the boost interface in code: single boost buttons, the in-level bar with its number keys,
 * the shop and the notice of too few gems. The builders create the objects, hand the parts to the
 * components that run them (BoostIcon, BoostShop) and connect the presses; buying and using a
 * boost happen in those components. The bar's buttons follow the order of kBarBoosts, and the
 * shop's products are found by the number of their kind, so both orders matter to other code. The
 * shop and the notice are hidden when their builders return.
 */
#include "shell/boosts/boost_bar.h"

#include <algorithm>
#include <iterator>

#include "match/level_manager.h"
#include "match/player_progress.h"
#include "platform/core/input_actions.h"
#include "platform/ui/event_system.h"
#include "platform/ui/focus.h"
#include "platform/ui/ui_builder.h"
#include "shell/audio/sound_base.h"
#include "shell/boosts/boost_info.h"
#include "shell/kit/menu_texts.h"

namespace mirlobo {

namespace {

const Color kInk = Color::RGBA8(0x4a, 0x2c, 0x6a);
const Color kOutlineDark = Color::RGBA8(50, 20, 100);

Text* MakeLabel(GameObject* parent, std::string name, AnchorPreset anchor, Vec2 pos, Vec2 size,
                std::string text, float fontSize, Color color = Color::white(),
                TextAnchor align = TextAnchor::MiddleCenter) {
    Text* t = MakeText(parent, std::move(name), anchor, pos, size, std::move(text), fontSize, color, align);
    t->bold = true;
    return t;
}

// The text must already sit on its object, since the outline is added beside it as a component of
// its own.
void AddOutline(Text* t, float distance) {
    auto* o = t->gameObject()->AddComponent<Outline>();
    o->effectColor = kOutlineDark;
    o->effectDistance = distance;
}

// A picture for decoration: it takes no touches, so one laid over a button leaves the press to
// that button, and it keeps its proportions inside the given size.
Image* MakePicture(GameObject* parent, std::string name, Vec2 pos, Vec2 size, std::string sprite) {
    Image* img = MakeImage(parent, std::move(name), AnchorPreset::Center, pos, size, std::move(sprite));
    img->raycastTarget = false;
    img->preserveAspect = true;
    return img;
}

// Pack sizes of every kind; the price of a pack follows how strong one boost is.
// The description's language key is the kind's name.
BoostProduct Product(BoostType type, std::array<int, 3> prices) {
    // Sizes and prices pair up by position: with prices {8, 12, 20}, 3 boosts cost 8 gems, 5 cost
    // 12 and 10 cost 20.
    return BoostProduct{std::string(Name(type)), BoostPicture(type), {3, 5, 10}, prices};
}

// The number keys 1 to 5 press the bar's shown buttons from the left, as a touch does
// (nothing while the interface's input is off or a screen lies over the bar).
class BoostKeys : public Component {
  public:
    // Filled by BuildBoostBar in the order of kBarBoosts; Update sorts a list of its own and
    // leaves this one as it is.
    std::vector<Button*> buttons;

    void Update() override {
        constexpr Action kKeys[] = {Action::Boost1, Action::Boost2, Action::Boost3, Action::Boost4,
                                    Action::Boost5};
        // Collected anew in each update, because the level decides which buttons are shown. With
        // extra time, bomb, shovel and energy on the bar, key 1 is extra time, key 2 the bomb, and
        // key 5 has no button.
        std::vector<Button*> shown;
        for (Button* b : buttons)
            if (b->gameObject()->activeInHierarchy()) shown.push_back(b);
        // The keys follow the places on the screen, not the order of the list. Extra moves and
        // extra time have the same x; the stable sort keeps them in list order should both be
        // shown.
        std::stable_sort(shown.begin(), shown.end(), [](const Button* a, const Button* b) {
            return a->transform().localPosition.x < b->transform().localPosition.x;
        });
        const EventSystem* events = EventSystem::current();
        for (size_t k = 0; k < std::size(kKeys); ++k) {
            if (!InputActions::Pressed(kKeys[k])) continue;
            // Taken before the checks below, so the press is used up even when no button answers
            // it.
            InputActions::Consume(kKeys[k]);
            // The count is tested first, since shown[k] exists only for k below it.
            if (k >= shown.size() || !events || !events->inputEnabled() || !Focus::CanFocus(shown[k]))
                continue;
            Button* b = shown[k];
            // The made-up touch lands on the middle of the button: a rectangle at x 100 with width
            // 80 gives x 140.
            const Rect r = b->GetComponent<RectTransform>()->screenRect();
            const Vec2 at{r.x + r.width / 2, r.y + r.height / 2};
            const PointerEvent ev{-100, at, at, {}, b->gameObject()};
            // The same three calls in the order of a real touch, so the button's press effects and
            // its onClick handlers run as they do under a finger.
            b->OnPointerDown(ev);
            b->OnPointerUp(ev);
            b->OnPointerClick(ev);
        }
    }
};

}  // namespace

// The switch has no default label, so a compiler that checks enum switches can point out a new
// kind without a picture. None, or a value outside the list, ends at the empty name.
std::string BoostPicture(BoostType type) {
    switch (type) {
        case BoostType::ExtraMoves:
            return "boost_extra_moves";
        case BoostType::Stripes:
            return "boost_stripes";
        case BoostType::ExtraTime:
            return "boost_extra_time";
        case BoostType::Bomb:
            return "boost_bomb";
        case BoostType::Colorful_bomb:
            return "boost_colorful_bomb";
        case BoostType::Shovel:
            return "boost_shovel";
        case BoostType::Energy:
            return "boost_energy";
        case BoostType::None:
            break;
    }
    return "";
}

// The button's own Image is the boost's picture; ring, badges and tick are children laid over it
// that take no touches. The icon gets a pointer to each part, so its own code can switch them on
// and off.
BoostIcon* MakeBoostIcon(GameObject* parent, BoostType type, Vec2 pos, float size) {
    Button* button = MakeButton(parent, std::string(Name(type)), AnchorPreset::Center, pos, {size, size},
                                BoostPicture(type));
    GameObject* go = button->gameObject();
    auto* icon = go->AddComponent<BoostIcon>();
    icon->type = type;
    icon->image = go->GetComponent<Image>();
    icon->image->preserveAspect = true;
    // A bar button of 136 units gives k = 0.907: the ring becomes about 154 units wide and the
    // badges about 65.
    const float k = size / 150;  // the parts are laid out for a 150-unit button
    icon->indicator = MakePicture(go, "Indicator", {0, 0}, {170 * k, 170 * k}, "ui_boost_ring")->gameObject();
    Image* badge = MakePicture(go, "Count", {52 * k, -50 * k}, {72 * k, 72 * k}, "ui_badge");
    icon->count = badge->gameObject();
    icon->boostCount = MakeLabel(icon->count, "BoostCount", AnchorPreset::Stretch, {0, 2 * k}, {0, 0}, "0",
                                 40 * k);
    icon->boostCount->wrap = false;
    icon->boostCount->bestFit = true;  // a stock of 10 or more fits the badge too
    icon->boostCount->minFontSize = 20 * k;
    // Same place and size as the stock badge, so the two are not meant to show together; the stock
    // badge is the one visible at first.
    Image* plus = MakePicture(go, "Plus", {52 * k, -50 * k}, {72 * k, 72 * k}, "ui_badge_plus");
    plus->gameObject()->SetActive(false);
    icon->plus = plus->gameObject();
    Image* tick = MakePicture(go, "Checkbox", {-48 * k, -48 * k}, {76 * k, 76 * k}, "ui_check");
    tick->gameObject()->SetActive(false);
    icon->checkbox = tick->gameObject();
    return icon;
}

// The position in this list is the number by which the level manager knows a button, so a change
// to the order of kBarBoosts also changes what InGameBoosts[0] and [1] mean.
void BoostBar::ConnectTo(LevelManager& lm) const {
    std::vector<GameObject*> objects;
    for (BoostIcon* b : buttons) objects.push_back(b->gameObject());
    lm.SetInGameBoosts(std::move(objects));
}

BoostBar BuildBoostBar(GameObject* panelTop) {
    BoostBar bar;
    // The tray hangs from the panel's lower edge (the panel's picture and its score bar end about 320 units
    // down).
    Image* tray = MakeImage(panelTop, "BoostBar", AnchorPreset::TopCenter, {0, -324}, {1000, 170},
                            "ui_boost_tray");
    tray->raycastTarget = false;
    bar.root = tray->gameObject();
    // Four places across the tray (extra moves and extra time share the first); the pause
    // button takes the right end.
    constexpr float kPlaces[] = {-370, -370, -160, 50, 260};
    // kPlaces and kBarBoosts run in step: a kind added to one needs an entry in the other, or the
    // loop reads past the end of kPlaces. The places are 210 units apart, which leaves 74 between
    // buttons of 136.
    for (size_t k = 0; k < kBarBoosts.size(); ++k)
        bar.buttons.push_back(MakeBoostIcon(bar.root, kBarBoosts[k], {kPlaces[k], 4}, 136));
    auto* keys = bar.root->AddComponent<BoostKeys>();
    for (BoostIcon* b : bar.buttons) {
        auto* button = b->GetComponent<Button>();
        // The pointer is captured by value, because the loop variable is gone when the press
        // comes. The number keys end in this same handler.
        button->onClick.Add([b] { b->ActivateBoost(); });
        keys->buttons.push_back(button);
    }
    return bar;
}

// ---- shop ----

std::vector<BoostProduct> DefaultBoostProducts() {
    // One entry for each value below None, so None has to stay behind all the real kinds in the
    // enum. A kind added before it without a line here keeps a default-made product.
    std::vector<BoostProduct> out(static_cast<size_t>(BoostType::None));
    // Places a product by its kind's number, so the order of the calls below does not matter.
    auto set = [&](BoostProduct p, BoostType t) { out[static_cast<size_t>(t)] = std::move(p); };
    set(Product(BoostType::ExtraMoves, {6, 9, 16}), BoostType::ExtraMoves);
    set(Product(BoostType::Stripes, {6, 9, 16}), BoostType::Stripes);
    set(Product(BoostType::ExtraTime, {6, 9, 16}), BoostType::ExtraTime);
    set(Product(BoostType::Bomb, {8, 12, 20}), BoostType::Bomb);
    set(Product(BoostType::Colorful_bomb, {9, 14, 24}), BoostType::Colorful_bomb);
    set(Product(BoostType::Shovel, {5, 8, 14}), BoostType::Shovel);
    set(Product(BoostType::Energy, {9, 14, 24}), BoostType::Energy);
    return out;
}

BoostShop* BuildBoostShop(GameObject* canvasRoot) {
    RectTransform* root = MakeRect(canvasRoot, "BoostShop", AnchorPreset::Stretch, {0, 0}, {0, 0});
    GameObject* go = root->gameObject();
    // Kept inactive while it is built, so that BoostShop wakes only at the end, when its rows,
    // labels and products are in place.
    go->SetActive(false);
    // The shade takes the touches that miss the box.
    MakeImage(go, "Dim", AnchorPreset::Stretch, {0, 0}, {0, 0}, "", Color(0, 0, 0, 0.55f));
    Image* boxImage = MakeImage(go, "Box", AnchorPreset::Center, {0, 40}, {900, 1100}, "ui_panel");
    GameObject* box = boxImage->gameObject();

    Text* header = MakeLabel(box, "Header", AnchorPreset::TopCenter, {0, -40}, {700, 100},
                             MenuText("BoostShopHeader"), 64);
    AddOutline(header, 4);
    Text* description = MakeLabel(box, "Description", AnchorPreset::TopCenter, {0, -200}, {780, 110}, "", 42,
                                  kInk);
    description->bold = false;
    // In the description's place, in a copy that cannot save: why nothing is sold.
    Text* savingOff = MakeLabel(box, "SavingOff", AnchorPreset::TopCenter, {0, -200}, {780, 110}, "", 42,
                                Color::RGBA8(0xc0, 0x30, 0x40));
    savingOff->bestFit = true;
    savingOff->minFontSize = 21;
    savingOff->gameObject()->SetActive(false);

    // The rows are children of the shop's own object (it collects them there, in order),
    // laid over the box: row k's centre is 180 - 200 k units above the screen's centre.
    std::vector<BoostShopItem*> rows;
    // Three rows for the three packs of a product. They stand at 180, -20 and -220; at 180 units
    // high they leave gaps of 20.
    for (int k = 0; k < 3; ++k) {
        Button* rowButton = MakeButton(go, "Row" + std::to_string(k), AnchorPreset::Center,
                                       {0, 180.f - 200.f * static_cast<float>(k)}, {760, 180}, "ui_shop_row");
        GameObject* row = rowButton->gameObject();
        auto* item = row->AddComponent<BoostShopItem>();
        if (k == 0) row->AddComponent<FocusFirst>();  // the smallest pack
        item->imageBoost = MakePicture(row, "Picture", {-286, 4}, {120, 120}, "");
        item->textCount = MakeLabel(row, "Count", AnchorPreset::Center, {-80, 4}, {240, 110}, "", 70, kInk);
        item->textCount->wrap = false;
        MakePicture(row, "Gem", {140, 4}, {84, 84}, "icon_gem");
        item->textPrice = MakeLabel(row, "Price", AnchorPreset::Center, {270, 4}, {170, 110}, "", 64,
                                    Color::RGBA8(0x1a, 0x8a, 0xb0), TextAnchor::MiddleLeft);
        item->textPrice->wrap = false;
        rows.push_back(item);
    }

    // The balance line mixes two anchors. This label's top is 950 below the box's top and it is 90
    // high, so its middle is 995 down; the box's centre is 550 down, which puts the gem at -445.
    // The label ends at x 45, the gem covers 68 to 152, and the number starts at 160.
    Text* youHave = MakeLabel(box, "YouHave", AnchorPreset::TopCenter, {-135, -950}, {360, 90},
                              MenuText("YouHave"), 48, kInk, TextAnchor::MiddleRight);
    MakePicture(box, "BalanceGem", {110, -445}, {84, 84}, "icon_gem");
    Text* gems = MakeLabel(box, "Gems", AnchorPreset::TopCenter, {260, -950}, {200, 90}, "0", 56,
                           Color::RGBA8(0x1a, 0x8a, 0xb0), TextAnchor::MiddleLeft);
    gems->wrap = false;

    auto* shop = go->AddComponent<BoostShop>();
    shop->textHeader = header;
    shop->textBoostDescription = description;
    shop->textYouHave = youHave;
    shop->textGems = gems;
    shop->textSavingOff = savingOff;
    shop->boostProducts = DefaultBoostProducts();
    // Connected only now, because the shop did not exist while the rows were made. The row's
    // object tells BuyBoost which pack was pressed.
    for (BoostShopItem* item : rows) {
        GameObject* row = item->gameObject();
        item->GetComponent<Button>()->onClick.Add([shop, row] { shop->BuyBoost(row); });
    }
    // Set 20 units outward on both axes, so the button overhangs the corner of the box.
    Button* close = MakeButton(box, "Close", AnchorPreset::TopRight, {20, 20}, {130, 130}, "ui_button_round",
                               [go] {
                                   if (SoundBase::i()) SoundBase::i()->PlayClip("click");
                                   go->SetActive(false);
                               });
    MakePicture(close->gameObject(), "Cross", {0, 4}, {80, 80}, "icon_close");
    // What the boost on sale does, in a window of its own.
    Button* info = MakeButton(box, "Info", AnchorPreset::TopLeft, {-20, 20}, {130, 130}, "ui_button_round",
                              [shop] {
                                  // The services may be absent: without sound the press is silent,
                                  // and without an information window nothing opens.
                                  if (SoundBase::i()) SoundBase::i()->PlayClip("click");
                                  // The kind is read at the press, not when the button is made, so
                                  // the window explains what the shop is selling at that moment.
                                  if (BoostInfo* window = BoostInfo::current()) window->Show(shop->boostType);
                              });
    MakePicture(info->gameObject(), "Question", {0, 4}, {80, 80}, "icon_help");
    // Woken once so that it registers as the game's shop; it starts closed.
    go->SetActive(true);
    // The shop has to be complete before this short waking, and callers must not expect it to be
    // open afterwards.
    go->SetActive(false);
    return shop;
}

// Returns the bare object, which has no component of its own to run it: the caller shows it by
// activating it, and its button hides it again.
GameObject* BuildNotEnoughGems(GameObject* canvasRoot) {
    RectTransform* root = MakeRect(canvasRoot, "NotEnoughGems", AnchorPreset::Stretch, {0, 0}, {0, 0});
    GameObject* go = root->gameObject();
    go->SetActive(false);
    MakeImage(go, "Dim", AnchorPreset::Stretch, {0, 0}, {0, 0}, "", Color(0, 0, 0, 0.4f));
    Image* box = MakeImage(go, "Box", AnchorPreset::Center, {0, 40}, {800, 620}, "ui_panel");
    // Touches on the box pass through to the shade behind it, which covers the whole canvas and
    // keeps them from the screen below.
    box->raycastTarget = false;
    // In the header band, clear of the panel's rim.
    Text* title = MakeLabel(box->gameObject(), "Title", AnchorPreset::TopCenter, {0, -38}, {700, 56},
                            MenuText("NotEnoughGems"), 48);
    Localize(title, "NotEnoughGems");
    AddOutline(title, 4);
    MakePicture(box->gameObject(), "Gem", {0, 60}, {140, 140}, "icon_gem");
    Text* text = MakeLabel(box->gameObject(), "Text", AnchorPreset::Center, {0, -70}, {700, 110},
                           MenuText("EarnGems"), 42, kInk);
    text->bold = false;
    Localize(text, "EarnGems");
    Button* ok = MakeButton(box->gameObject(), "Close", AnchorPreset::BottomCenter, {0, 50}, {380, 140},
                            "ui_button_green", [go] {
                                if (SoundBase::i()) SoundBase::i()->PlayClip("click");
                                go->SetActive(false);
                            });
    Localize(MakeLabel(ok->gameObject(), "Text", AnchorPreset::Stretch, {0, 8}, {0, 0}, "", 60), "ButtonOk");
    return go;
}

}  // namespace mirlobo
