#include "shell/scenes/game_scene.h"

#include "boosts/animator_helper.h"
#include "match/flower.h"
#include "match/level_manager.h"
#include "match/line.h"
#include "match/settings_keys.h"
#include "match/tips_manager.h"
#include "platform/core/object.h"
#include "platform/io/resources.h"
#include "platform/io/settings_store.h"
#include "platform/render/camera.h"
#include "platform/render/line_renderer.h"
#include "platform/render/particle_system.h"
#include "platform/render/sprite_renderer.h"
#include "platform/ui/ui_builder.h"
#include "progress/init_script.h"
#include "shell/boosts/boost_bar.h"
#include "shell/boosts/boost_prefabs.h"
#include "shell/editor/level_editor_screen.h"
#include "shell/help/tutorial_scene.h"
#include "shell/hud/board_focus.h"
#include "shell/hud/hud_builder.h"
#include "shell/hud/praise_word.h"
#include "shell/kit/game_manager.h"
#include "shell/kit/menu_texts.h"
#include "shell/map/background.h"
#include "shell/map/map_scene.h"
#include "shell/menus/level_error_panel.h"
#include "shell/menus/level_menus_builder.h"
#include "shell/menus/menu_failed.h"
#include "shell/menus/pre_failed.h"
#include "shell/menus/pre_play.h"
#include "shell/prefabs/board_prefabs.h"
#include "shell/prefabs/chain_look.h"
#include "shell/prefabs/match_prefabs.h"
#include "shell/scenes/app_manager.h"
#include "shell/scenes/test_play.h"
#include "shell/share/events_listener.h"
#include "shell/share/share.h"
#include "shell/shops/shop_screens.h"
#include "shell/store/in_apps_integration.h"
#include "shell/store/test_store_dialog.h"

namespace mirlobo {

void RegisterGamePrefabs() {
    Resources::Register(std::string(prefabs::kFlower), [](GameObject* parent) {
        auto* go = GameObject::Create("Flower", parent);
        auto* sr = go->AddComponent<SpriteRenderer>("flower");
        sr->sortingOrder = board_order::kEffect + 2;
        // A trail of sparks left behind in the world while it flies.
        auto* trail = go->AddComponent<ParticleSystem>();
        trail->playOnAwake = false;
        trail->looping = true;
        trail->simulationSpace = SimulationSpace::World;
        trail->sprite = "fx_star_particle";
        trail->sortingOrder = board_order::kEffect + 1;
        trail->rateOverTime = 40;
        trail->startLifetime = {0.4f, 0.7f};
        trail->startSpeed = {0.2f, 0.8f};
        trail->startSize = {0.15f, 0.3f};
        trail->shapeRadius = 0.2f;
        trail->startColor = Color::RGBA8(255, 236, 150);
        trail->endSizeMultiplier = 0.2f;
        trail->endAlphaMultiplier = 0;
        go->AddComponent<Flower>();
        return go;
    });
}

namespace {

// The chain line: one template segment; the others are copied from it while chaining.
Line* MakeChainLine() {
    auto* go = GameObject::Create("Line");
    auto* segment = GameObject::Create("Segment", go);
    auto* lr = segment->AddComponent<LineRenderer>();
    lr->SetWidth(0.18f);
    lr->SetColors(Color(1, 1, 1, 0.85f));
    Line* line = go->AddComponent<Line>();
    go->AddComponent<ChainLook>();  // the chain's colour, rim, joints, tail and count
    return line;
}

// The praise words of a long chain, hidden until a move earns one.
GameObject* MakePraiseWord(GameObject* parent, std::string name, std::string_view key, Color color) {
    Text* t = MakeText(parent, std::move(name), AnchorPreset::Center, {0, 260}, {900, 220}, "", 120, color);
    Localize(t, key);
    t->bold = true;
    auto* outline = t->gameObject()->AddComponent<Outline>();
    outline->effectColor = Color::RGBA8(70, 30, 90);
    outline->effectDistance = 6;
    t->gameObject()->AddComponent<PraiseWord>();
    t->gameObject()->SetActive(false);
    return t->gameObject();
}

// The level editor, its play hook, and in developer runs its button on the map.
void BuildEditor(const GameSceneOptions& options, GameObject* map) {
    LevelEditorScreen* editor = BuildLevelEditor();
    Ref<LevelEditorScreen> ref = editor;
    editor->makeEstimator = options.estimator;
    editor->onPlay = [ref](const std::string& text) {
        StartTestPlay(text, [ref] {
            if (LevelEditorScreen* e = ref.get()) e->Return();
        });
    };
    if (options.edit) editor->OpenWhenStarted(*options.edit);
    GameObject* mapCanvas = map ? map->FindChild("MapCanvas") : nullptr;
    if (!options.developerShortcuts || !mapCanvas) return;
    // Beside the markers, low on the left: the level last chosen on the map as a start.
    Button* button = MakeButton(mapCanvas, "EditLevel", AnchorPreset::BottomLeft, {110, 290}, {200, 100},
                                "ui_button_orange", [ref] {
                                    const int level = std::max(1, Settings::GetInt(kOpenLevelKey, 1));
                                    if (LevelEditorScreen* e = ref.get()) e->OpenLevel(std::to_string(level));
                                });
    Text* caption = MakeText(button->gameObject(), "Text", AnchorPreset::Stretch, {0, 6}, {0, 0}, "Edit", 52);
    caption->bold = true;
}

}  // namespace

Camera* MakeSceneCamera(Color background) {
    auto* camGo = GameObject::Create("Main Camera");
    camGo->tag = "MainCamera";
    camGo->transform().localPosition = {0, 0, -10};
    auto* cam = camGo->AddComponent<Camera>();
    cam->orthographicSize = 10.05f;
    cam->backgroundColor = background;
    return cam;
}

void BuildGameScene(const GameSceneOptions& options) {
    RegisterBoardPrefabs();
    RegisterGamePrefabs();
    RegisterBoostPrefabs();

    GameObject* camGo = MakeSceneCamera(Color::RGBA8(0x8e, 0x7c, 0xc3))->gameObject();
    auto* bgGo = GameObject::Create("Background", camGo);
    bgGo->transform().localPosition = {0, 0, 50};  // far behind the board
    bgGo->SetActive(false);
    bgGo->AddComponent<SpriteRenderer>()->sortingOrder = -100;
    bgGo->AddComponent<Background>()->pictures = {"map_bg_0", "map_bg_1", "map_bg_2", "map_bg_3", "map_bg_4"};
    bgGo->SetActive(true);

    MakeEventSystem();

    // The in-level interface: hidden on the map.
    Canvas* levelCanvas = MakeCanvas("Level", 0);
    GameObject* level = levelCanvas->gameObject();
    RectTransform* levelRoot = MakeRect(level, "Canvas", AnchorPreset::Stretch, {0, 0}, {0, 0});
    level->AddComponent<BoardFocus>();  // the board's place in the keys' focus order
    const Hud hud = BuildHud(levelRoot->gameObject());
    const BoostBar boostBar = BuildBoostBar(hud.panelTop);
    BuildPauseButton(boostBar.root);

    // Every menu and banner of the game scene lives under the global canvas; each starts
    // closed (GameManager hides them when it wakes).
    Canvas* global = MakeCanvas("CanvasGlobal", kDialogCanvasOrder);
    PrePlay* prePlay = PrePlay::Build(global->gameObject());
    LevelMenuSet menus = BuildLevelMenus(global->gameObject());
    MenuFailed* failed = MenuFailed::Build(global->gameObject());
    PreFailed::Build(global->gameObject());
    BuildPauseMenus(global->gameObject(), menus);
    BoostShop* boostShop = BuildBoostShop(global->gameObject());
    GameObject* notEnoughGems = BuildNotEnoughGems(global->gameObject());
    const ShopScreens shops = BuildShopScreens(global->gameObject());
    LevelErrorPanel::Build(MakeCanvas("CanvasErrors", 20)->gameObject());

    // Scene values are set on inactive objects, so that components wake up with them.
    auto* gmGo = GameObject::Create("GameManager");
    gmGo->SetActive(false);
    auto* gm = gmGo->AddComponent<GameManager>();
    gm->canvasGlobal = global->gameObject();
    gm->panelPrePlay = prePlay->gameObject();
    menus.ConnectTo(*gm);
    gm->menuFailed = failed->gameObject();
    gm->boostShop = boostShop->gameObject();
    gm->notEnoughGems = notEnoughGems;
    shops.ConnectTo(*gm);
    gmGo->SetActive(true);

    auto* lmGo = GameObject::Create("LevelManager");
    lmGo->SetActive(false);
    auto* init = lmGo->AddComponent<InitScript>();
    init->collectedIngredients = DefaultIngredientCatalogue();
    init->developerShortcut = options.developerShortcuts;
    auto* lm = lmGo->AddComponent<LevelManager>();
    BoardScene scene;
    scene.developerKeys = options.developerShortcuts;
    // Cells are 1.6 units apart in this scene (the board's resting place and the outline
    // offsets are laid out for that spacing), and the cell pictures are drawn that size.
    scene.squareWidth = 1.6f;
    scene.squareHeight = 1.6f;
    scene.GameField = GameObject::Create("GameField");
    scene.Level = level;
    hud.ConnectTo(*lm);
    boostBar.ConnectTo(*lm);
    lm->chain().SetLine(MakeChainLine());
    Canvas* praise = MakeCanvas("CanvasGratz", 5);
    scene.textGratzWord = MakePraiseWord(praise->gameObject(), "GratzWord", TextKey("PraiseGood"),
                                         Color::RGBA8(255, 236, 120));
    scene.textGratzWord1 = MakePraiseWord(praise->gameObject(), "GratzWord1", TextKey("PraiseGreat"),
                                          Color::RGBA8(140, 240, 255));
    scene.textGratzWord2 = MakePraiseWord(praise->gameObject(), "GratzWord2", TextKey("PraiseAmazing"),
                                          Color::RGBA8(255, 150, 220));
    scene.textNoMoreMatches = BuildNoMoreMatches(level);
    GameObject* map = BuildLevelsMap(*lm, CountLevels());
    gm->noLives = BuildNoLivesNotice(global->gameObject(), map);
    scene.FacebookEnable = true;
    lm->SetUpScene(scene);
    if (GameObject* mapCanvas = map ? map->FindChild("MapCanvas") : nullptr) BuildShareButton(mapCanvas);
    lmGo->SetActive(true);
    BuildEditor(options, map);
    // The search for possible chains and the show of a bomb that ran out.
    GameObject::Create("TipsManager")->AddComponent<TipsManager>();
    GameObject::Create("AnimatorHelper")->AddComponent<AnimatorHelper>();
    // The first level shows how a chain is drawn.
    BuildTutorial();
    // The gem packs' store, with the desktop test store's confirmation above every screen.
    TestStoreDialog::Build();
    GameObject::Create("InAppsIntegration")->AddComponent<InAppsIntegration>();
    GameObject::Create("EventsListener")->AddComponent<EventsListener>();
}

}  // namespace mirlobo
