#include "shell/game_scene.h"

#include "board/level_manager.h"
#include "platform/core/object.h"
#include "platform/io/resources.h"
#include "platform/render/camera.h"
#include "platform/render/sprite_renderer.h"
#include "platform/ui/ui_builder.h"
#include "progress/init_script.h"
#include "shell/background.h"
#include "shell/board_prefabs.h"
#include "shell/game_manager.h"
#include "shell/level_error_panel.h"
#include "shell/pre_play.h"

namespace mirlobo {

void RegisterGamePrefabs() {
    Resources::Register("Prefabs/Flower", [](GameObject* parent) {
        auto* go = GameObject::Create("Flower", parent);
        auto* sr = go->AddComponent<SpriteRenderer>("flower");
        sr->sortingOrder = board_order::kEffect + 2;
        return go;
    });
}

void BuildGameScene() {
    RegisterBoardPrefabs();
    RegisterGamePrefabs();

    auto* camGo = GameObject::Create("Main Camera");
    camGo->tag = "MainCamera";
    camGo->transform().localPosition = {0, 0, -10};
    auto* cam = camGo->AddComponent<Camera>();
    cam->orthographicSize = 10.05f;
    cam->backgroundColor = Color::RGBA8(0x8e, 0x7c, 0xc3);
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
    MakeRect(level, "Canvas", AnchorPreset::Stretch, {0, 0}, {0, 0});

    // Every menu and banner of the game scene lives under the global canvas; each starts
    // closed (GameManager hides them when it wakes).
    Canvas* global = MakeCanvas("CanvasGlobal", 10);
    PrePlay* prePlay = PrePlay::Build(global->gameObject());
    LevelErrorPanel::Build(MakeCanvas("CanvasErrors", 20)->gameObject());

    // Scene values are set on inactive objects, so that components wake up with them.
    auto* gmGo = GameObject::Create("GameManager");
    gmGo->SetActive(false);
    auto* gm = gmGo->AddComponent<GameManager>();
    gm->canvasGlobal = global->gameObject();
    gm->panelPrePlay = prePlay->gameObject();
    gmGo->SetActive(true);

    auto* lmGo = GameObject::Create("LevelManager");
    lmGo->SetActive(false);
    lmGo->AddComponent<InitScript>()->collectedIngredients = DefaultIngredientCatalogue();
    auto* lm = lmGo->AddComponent<LevelManager>();
    lm->GameField = GameObject::Create("GameField");
    lm->Level = level;
    lmGo->SetActive(true);
}

}  // namespace mirlobo
