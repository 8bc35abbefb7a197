// Pointer routing for the retained UI.
//
// One EventSystem (a behaviour on the UI root) reads the pointer — the mouse fields of
// Input::state(), which the desktop backend also fills from a touch and the automation's
// `click`/`press` drive — once per frame and turns it into UI events, the way a finger on
// a phone does:
//
//   press    the topmost raycast target under the pointer is hit; the nearest object at or
//            above it with a pointer-down handler gets OnPointerDown;
//   drag     once the pointer has moved more than kDragThreshold pixels while held, the
//            nearest object at or above the hit with a drag handler gets OnBeginDrag, then
//            OnDrag every frame it moves, and OnEndDrag on release. A drag that starts on
//            another object than the pressed one cancels the click (a finger that scrolls
//            a page of buttons presses none of them);
//   release  the pressed object gets OnPointerUp; if the pointer is released over the
//            same clickable object it was pressed on, that object gets OnPointerClick.
//
// Every component of the chosen object that implements the handler receives the event, so
// a helper next to a scroll view hears the same drags as the scroll view.
// "Topmost" is the last item of CollectUIDrawList whose graphic is a raycast target and
// whose rotated rectangle holds the pointer; CanvasGroups with blocksRaycasts false are
// skipped, and objects under a group with interactable false receive no events.
#pragma once
#include <string_view>

#include "engine/component.h"
#include "engine/math.h"
#include "engine/object.h"

namespace engine {

class GameObject;
class Graphic;

struct PointerEventData {
  Vector2 position{};       // canvas units
  Vector2 pressPosition{};  // canvas units, where the press began
  Vector2 delta{};          // canvas units moved since the last frame
  Ref<GameObject> pointerCurrentRaycast;  // object of the graphic under the pointer
  Ref<GameObject> pointerPress;           // receiver of the press, or null
  Ref<GameObject> pointerClick;           // receiver of a click on release, or null
  Ref<GameObject> pointerDrag;            // receiver of drag events, or null
  bool dragging = false;
  bool eligibleForClick = false;
};

class IPointerDownHandler {
 public:
  virtual ~IPointerDownHandler() = default;
  virtual void OnPointerDown(PointerEventData& e) = 0;
};
class IPointerUpHandler {
 public:
  virtual ~IPointerUpHandler() = default;
  virtual void OnPointerUp(PointerEventData& e) = 0;
};
class IPointerClickHandler {
 public:
  virtual ~IPointerClickHandler() = default;
  virtual void OnPointerClick(PointerEventData& e) = 0;
};
class IBeginDragHandler {
 public:
  virtual ~IBeginDragHandler() = default;
  virtual void OnBeginDrag(PointerEventData& e) = 0;
};
class IDragHandler {
 public:
  virtual ~IDragHandler() = default;
  virtual void OnDrag(PointerEventData& e) = 0;
};
class IEndDragHandler {
 public:
  virtual ~IEndDragHandler() = default;
  virtual void OnEndDrag(PointerEventData& e) = 0;
};

class EventSystem : public Behaviour {
 public:
  static inline constexpr float kDragThreshold = 10;  // screen pixels
  // The live event system, or null.
  static EventSystem* current();

  void OnEnable() override;
  void OnDisable() override;
  void Update() override { Process(); }
  // One step of pointer routing from Input::state(); Update calls it.
  void Process();

  // The object of the topmost raycast target at a canvas point, or null.
  static GameObject* Raycast(Vector2 canvasPoint);
  // True when `o` may receive pointer events (no CanvasGroup above it says otherwise).
  static bool Interactable(const GameObject& o);
  // The nearest object at or above `o` with a component of handler type H.
  template <class H>
  static GameObject* FindHandler(GameObject* o);
  template <class H, class F>
  static void Execute(GameObject* o, F&& call);

  const PointerEventData& pointer() const { return pointer_; }
  bool pointerHeld() const { return held_; }
  // Forgets a press in progress (a dialog closing under the finger): no click follows.
  void CancelPress();

 private:
  PointerEventData pointer_;
  bool held_ = false;
  Vector2 lastScreen_{};
};

}  // namespace engine

#include "engine/game_object.h"

namespace engine {

template <class H>
GameObject* EventSystem::FindHandler(GameObject* o) {
  for (Transform* t = o ? &o->transform() : nullptr; t; t = t->parent()) {
    GameObject& g = t->gameObject();
    for (auto& c : g.components())
      if (dynamic_cast<H*>(c.get())) return &g;
  }
  return nullptr;
}

template <class H, class F>
void EventSystem::Execute(GameObject* o, F&& call) {
  if (!o || !o->activeInHierarchy()) return;
  // Components may be added by a handler; walk by index.
  for (size_t i = 0; i < o->components().size(); ++i)
    if (auto* h = dynamic_cast<H*>(o->components()[i].get())) {
      auto* b = dynamic_cast<Behaviour*>(o->components()[i].get());
      if (b && !b->isActiveAndEnabled()) continue;
      call(*h);
    }
}

}  // namespace engine
