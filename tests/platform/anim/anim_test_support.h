#pragma once
// Shared pieces of the animation tests: a fresh engine per test and a tintable component.
#include <gtest/gtest.h>

#include <memory>

#include "platform/core/engine.h"
#include "platform/core/object.h"
#include "platform/core/time.h"
#include "platform/core/tintable.h"

namespace mirlobo::test {

inline constexpr float kFrame = 1.f / 60;

class Tint : public Component, public Tintable {
  public:
    Color color = Color::white();
    Color GetColor() const override { return color; }
    void SetColor(Color c) override { color = c; }
};

class EngineFixture : public ::testing::Test {
  protected:
    void Frames(int n, float dt = kFrame) {
        for (int i = 0; i < n; ++i) engine->Tick(dt);
    }
    std::unique_ptr<Engine> engine = std::make_unique<Engine>();
};

}  // namespace mirlobo::test
