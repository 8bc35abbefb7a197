// A fresh scene per test, made current, with time reset; frames step at 1/60 s.
#pragma once
#include <gtest/gtest.h>

#include <memory>

#include "engine/input.h"
#include "engine/log.h"
#include "engine/scene.h"
#include "engine/time.h"

class SceneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Time::Reset();
    engine::Debug::ClearRecent();
    engine::Input::state() = {};
    scene = std::make_unique<engine::Scene>("Test");
    engine::Scene::SetCurrent(scene.get());
  }
  void TearDown() override {
    scene.reset();
    // Cleared only after the scene is gone, so whatever runs while its objects are destroyed still
    // finds a current scene.
    engine::Scene::SetCurrent(nullptr);
    engine::Time::Reset();
  }
  void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) {
      scene->Tick(1.0f / 60);
      // Closes the input frame after the tick, so a key pushed before Step is there for the first
      // tick.
      engine::Input::EndFrame();
    }
  }
  engine::GameObject* Make(const char* name, engine::GameObject* parent = nullptr) {
    // Without a parent the object becomes a root of the scene.
    return scene->CreateGameObject(name, parent ? &parent->transform() : nullptr);
  }
  std::unique_ptr<engine::Scene> scene;
};
