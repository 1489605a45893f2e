/*
 * Builds a small level map in code, with settings held in memory, so that tests can drive it frame
 * by frame and read the outcome from plain fields. A test calls MakeMap, writes progress with
 * Stars and then calls map->Reset() to make the markers and the avatar take up what was stored.
 * Input goes through the runner in screen pixels, which ScreenOf works out from world points
 * through the camera.
 */
#pragma once
// A small level map on a headless engine: a main camera with a map camera, a row of markers one
// above the other with their path pivots on one path, and the avatar's mover.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "match/settings_keys.h"
#include "platform/core/engine.h"
#include "platform/headless/headless.h"
#include "platform/io/settings_store.h"
#include "platform/physics/physics2d.h"
#include "platform/render/camera.h"
#include "progress/levels_map.h"
#include "progress/map_camera.h"
#include "progress/waypoints.h"

namespace mirlobo::testing {

class MapFixture : public ::testing::Test {
  protected:
    static constexpr float kSpacing = 2;  // world units between two markers

    // Each test gets its own empty store, so stars and scores written by one test cannot open
    // levels in the next.
    void SetUp() override { Settings::Use(std::make_unique<MemoryBackend>()); }

    // The camera: 96 screen pixels per world unit on the 540 x 960 screen.
    MapCamera* MakeCamera(Bounds bounds = {{0, 0}, {100, 100}}) {
        GameObject* go = GameObject::Create("MapCamera");
        go->tag = "MainCamera";
        go->transform().localPosition = {0, 0, -10};
        camera = go->AddComponent<Camera>();
        // Half of the visible height in world units: 960 px / (2 * 5) gives the 96 px per unit.
        camera->orthographicSize = 5;
        mapCamera = go->AddComponent<MapCamera>();
        mapCamera->Bounds = bounds;
        return mapCamera;
    }

    // count markers numbered 1 ... count (or as given) at (0, kSpacing * index), on one path.
    void MakeMap(int count, std::vector<int> numbers = {}) {
        // A test that needs other bounds calls MakeCamera first; that camera is then kept.
        if (!mapCamera) MakeCamera();
        GameObject* root = GameObject::Create("LevelsMap");
        map = root->AddComponent<LevelsMap>();
        map->MapCamera = mapCamera;
        GameObject* pathGo = GameObject::Create("Path", root);
        path = pathGo->AddComponent<Path>();
        for (int i = 0; i < count; ++i) {
            // When given, numbers needs at least count entries. It sets only the number and the
            // name; the position follows the index, so {3, 1} puts level 3 at the bottom.
            const int number = numbers.empty() ? i + 1 : numbers[i];
            GameObject* go = GameObject::Create("Level" + std::to_string(number), root);
            go->transform().localPosition = {0, kSpacing * i, 0};
            auto* collider = go->AddComponent<CircleCollider2D>();
            collider->radius = 0.5f;
            auto* marker = go->AddComponent<MapLevel>();
            marker->Number = number;
            marker->Lock = GameObject::Create("Lock", go);
            marker->Star1 = GameObject::Create("Star1", go);
            marker->Star2 = GameObject::Create("Star2", go);
            marker->Star3 = GameObject::Create("Star3", go);
            GameObject* pivot = GameObject::Create("Pivot", pathGo);
            // Off the marker's own position, so that standing on the pivot differs from standing
            // on the marker: for i = 1 the marker is at (0, 2) and the pivot at (0.25, 1.5).
            pivot->transform().localPosition = {0.25f, kSpacing * i - 0.5f, 0};
            marker->PathPivot = pivot;
            path->Waypoints.emplace_back(pivot);
            // In order of creation, not of level number. The list is never cleared, so a second
            // MakeMap in one test would shift the indexes.
            markers.push_back(marker);
        }
        GameObject* character = GameObject::Create("Character", root);
        character->transform().localPosition = {0, 0, -1};
        mover = character->AddComponent<WaypointsMover>();
        mover->Path = path;
        mover->Speed = 4;
        map->WaypointsMover = mover;
        map->IsGenerated = true;
        runner.Step();  // the markers start
    }

    void Stars(int level, int stars) { Settings::SetInt(LevelStarsKey(level), stars); }
    // The screen point over a world point.
    Vec2 ScreenOf(Vec2 world) const {
        const Vec3 s = camera->WorldToScreenPoint({world.x, world.y, 0});
        return {s.x, s.y};
    }
    Vec2 ScreenOfMarker(int index) const { return ScreenOf(markers[index]->transform().position().xy()); }
    Vec2 AvatarPosition() const { return mover->transform().position().xy(); }
    Vec2 PivotPosition(int index) const { return markers[index]->PathPivot->transform().position().xy(); }
    int AvatarLevel() const { return map->CharacterLevel ? map->CharacterLevel->Number : 0; }
    std::vector<bool> Locks() const {
        std::vector<bool> out;
        for (MapLevel* m : markers) out.push_back(m->IsLocked);
        return out;
    }
    void Tap(Vec2 screen) {
        runner.Press(screen);
        runner.Release(screen);
        runner.Step(3);
    }

    Engine engine;
    // Built from engine, so it must stay declared after it: members are initialised in the order
    // of their declaration.
    HeadlessRunner runner{engine};
    Camera* camera = nullptr;
    MapCamera* mapCamera = nullptr;
    LevelsMap* map = nullptr;
    Path* path = nullptr;
    WaypointsMover* mover = nullptr;
    std::vector<MapLevel*> markers;
};

}  // namespace mirlobo::testing
