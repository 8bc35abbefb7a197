// A scene with one canvas and an event system, and helpers to lay out widgets and to put
// a finger on them the way the automation's click does.
#pragma once
#include <string>
#include <vector>

#include "engine/game_object.h"
#include "engine/input.h"
#include "engine/ui/event_system.h"
#include "engine/ui/ui.h"
#include "engine/ui/widgets.h"
#include "support/scene_fixture.h"

class UITest : public SceneTest {
 protected:
  void SetUp() override {
    SceneTest::SetUp();
    engine::Screen::width = 720;
    engine::Screen::height = 1280;
    canvas = Make("Canvas");
    canvas->AddComponent<engine::Canvas>();
    canvas->AddComponent<engine::RectTransform>();
    events = canvas->AddComponent<engine::EventSystem>();
  }

  // A rectangle centred at canvas point (x, y), or at (x, y) from its parent's centre.
  engine::GameObject* Box(const char* name, float x, float y, float w, float h, engine::GameObject* parent = nullptr,
                          bool graphic = true) {
    engine::GameObject* o = Make(name, parent ? parent : canvas);
    auto* rt = o->AddComponent<engine::RectTransform>();
    rt->anchoredPosition = parent ? engine::Vector2{x, y} : engine::Vector2{x - 360, y - 640};
    rt->sizeDelta = {w, h};
    if (graphic) o->AddComponent<engine::Image>();
    return o;
  }

  // Canvas point -> the pointer, for one frame each.
  void Down(engine::Vector2 canvasPoint) {
    auto& in = engine::Input::state();
    in.mousePosition = engine::CanvasToScreen(canvasPoint);
    in.mouseDown = in.mouseHeld = true;
    Step();
  }
  void Move(engine::Vector2 canvasPoint) {
    engine::Input::state().mousePosition = engine::CanvasToScreen(canvasPoint);
    Step();
  }
  void Up(engine::Vector2 canvasPoint) {
    auto& in = engine::Input::state();
    in.mousePosition = engine::CanvasToScreen(canvasPoint);
    in.mouseHeld = false;
    in.mouseUp = true;
    Step();
  }
  void Tap(engine::Vector2 canvasPoint) {
    Down(canvasPoint);
    Up(canvasPoint);
  }
  // Canvas centre of an object's rectangle.
  static engine::Vector2 Centre(engine::GameObject* o) {
    return o->GetComponent<engine::RectTransform>()->screenRect().center();
  }

  engine::GameObject* canvas = nullptr;
  engine::EventSystem* events = nullptr;
};
