// What the interactive widgets share: the interactable switch, press feedback, and the
// bindings that carry a widget's events to a screen's handler.
//
// A binding names a method ("onBtnLisenter") and optionally a target object. When the
// widget fires, every UIEventReceiver on the target is asked to run that method with the
// widget's object as the sender, so one handler per screen dispatches on the sender's
// name; a target without receivers gets the method as a message (Component::OnMessage)
// with the sender's name as its argument. Without a target, the receivers on the widget's own object and then on each
// object above it are asked in turn, and the first that handles the method ends the walk.
// In data: "onClick": [{"target": "/UI", "method": "onBtnLisenter"}].
#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/component.h"
#include "engine/math.h"
#include "engine/object.h"
#include "engine/ui/event_system.h"

namespace engine {

class Graphic;
class GameObject;

// A component that runs named UI methods for widgets (screens, controllers).
class UIEventReceiver {
 public:
  virtual ~UIEventReceiver() = default;
  // Returns true when `method` is one of this receiver's.
  virtual bool OnUIEvent(std::string_view method, GameObject& sender) = 0;
};

struct UIEventBinding {
  Ref<GameObject> target;  // empty: the nearest receiver at or above the sender
  std::string method;
  void Reflect(FieldVisitor& v);
};

// Runs each binding with `sender`; an unhandled binding is logged as an error.
void InvokeBindings(const std::vector<UIEventBinding>& bindings, GameObject& sender);

class Selectable : public Behaviour, public IPointerDownHandler, public IPointerUpHandler {
 public:
  bool interactable = true;
  Ref<Graphic> targetGraphic;   // dimmed while not interactable; empty: its own picture
  float pressedScale = 0.94f;   // the widget shrinks a little under the finger; 1: no effect
  Color disabledTint{0.62f, 0.62f, 0.66f, 0.75f};
  void Reflect(FieldVisitor& v) override;

  void SetInteractable(bool on);
  bool IsInteractable() const;  // its own switch and every CanvasGroup above it
  bool pressed() const { return pressed_; }

  void OnPointerDown(PointerEventData& e) override;
  void OnPointerUp(PointerEventData& e) override;
  void OnEnable() override;
  void OnDisable() override;
  void OnAfterLoad() override { ApplyTint(); }

 protected:
  void ApplyTint();

 private:
  void ReleaseScale();
  bool pressed_ = false;
  bool scaled_ = false;
  Vector3 restScale_ = Vector3::one();
  bool tinted_ = false;
  Color restColor_ = Color::white();
};

}  // namespace engine
