/*
 * Delivers widget events to named methods and gives widgets their pressed and disabled looks.
 * InvokeBindings takes each binding to its target, or up the sender's parents when there is none.
 * The looks overwrite the live scale and colour, so Selectable saves the resting value first and
 * uses a flag for each to know whether there is something to restore.
 */
#include "engine/ui/selectable.h"

#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/reflect.h"
#include "engine/ui/ui.h"

namespace engine {

void UIEventBinding::Reflect(FieldVisitor& v) {
  v.Field("target", target);
  v.Field("method", method);
}

namespace {
bool Deliver(GameObject& to, std::string_view method, GameObject& sender) {
  bool handled = false;
  // OnUIEvent stands left of the ||, so each receiver is called even after one has handled the
  // method; swapped, the first success would silence the rest.
  for (size_t i = 0; i < to.components().size(); ++i)
    if (auto* r = dynamic_cast<UIEventReceiver*>(to.components()[i].get()))
      handled = r->OnUIEvent(method, sender) || handled;
  // Components that take messages by name hear the method with the sender's name.
  if (!handled) handled = to.SendMessage(method, sender.name);
  return handled;
}
}  // namespace

void InvokeBindings(const std::vector<UIEventBinding>& bindings, GameObject& sender) {
  Ref<GameObject> self(&sender);
  for (size_t i = 0; i < bindings.size(); ++i) {
    const UIEventBinding& b = bindings[i];
    // Checked again for each binding, since a handler run by an earlier one may have removed the
    // sender.
    if (b.method.empty() || !self) continue;
    bool handled = false;
    if (GameObject* t = b.target.get()) {
      handled = Deliver(*t, b.method, sender);
    } else {
      for (Transform* t2 = &sender.transform(); t2 && !handled; t2 = t2->parent())
        handled = Deliver(t2->gameObject(), b.method, sender);
    }
    if (!handled) Debug::LogError("UI: nothing handles \"" + b.method + "\" for " + sender.Path());
  }
}

void Selectable::Reflect(FieldVisitor& v) {
  v.Field("interactable", interactable);
  v.Field("targetGraphic", targetGraphic);
  v.Field("pressedScale", pressedScale);
  v.Field("disabledTint", disabledTint);
}

bool Selectable::IsInteractable() const { return interactable && EventSystem::Interactable(gameObject()); }

void Selectable::SetInteractable(bool on) {
  if (interactable == on) return;
  interactable = on;
  if (!on) ReleaseScale();
  ApplyTint();
}

void Selectable::ApplyTint() {
  Graphic* g = targetGraphic.get();
  if (!g) g = gameObject().GetComponent<Graphic>();
  if (!g) return;
  // tinted_ keeps a repeated call from saving the dimmed colour as the resting one: red 1 would go
  // to 0.62, then to about 0.38.
  if (!interactable && !tinted_) {
    restColor_ = g->color;
    g->color = {restColor_.r * disabledTint.r, restColor_.g * disabledTint.g, restColor_.b * disabledTint.b,
                restColor_.a * disabledTint.a};
    tinted_ = true;
  } else if (interactable && tinted_) {
    g->color = restColor_;
    tinted_ = false;
  }
}

void Selectable::OnPointerDown(PointerEventData&) {
  // The event system checks only the CanvasGroups, so the widget's own switch has to be tested
  // here.
  if (!IsInteractable()) return;
  pressed_ = true;
  if (pressedScale != 1 && !scaled_) {
    restScale_ = transform().localScale();
    transform().SetLocalScale(restScale_ * pressedScale);
    scaled_ = true;
  }
}

void Selectable::OnPointerUp(PointerEventData&) { ReleaseScale(); }

// Does not ask whether the widget is interactable, so one switched off in mid-press still regains
// its size. Repeated calls change nothing.
void Selectable::ReleaseScale() {
  pressed_ = false;
  if (scaled_) {
    transform().SetLocalScale(restScale_);
    scaled_ = false;
  }
}

void Selectable::OnEnable() { ApplyTint(); }
// An inactive object is skipped by EventSystem::Execute and would miss its OnPointerUp, so the
// scale is restored here.
void Selectable::OnDisable() { ReleaseScale(); }

}  // namespace engine
