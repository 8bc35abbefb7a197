/*
 * Turns presses and drags into clicks, switch states, slider values and scroll positions, then
 * reports them, first through the bindings and then to the code listeners. Toggle and Slider
 * funnel their changes through a private Set, which updates the picture before it reports.
 * ScrollRect stores no position: it works it out from the content and view rectangles each time
 * and moves the content to change it. Callbacks can change or destroy the widget that called them,
 * which is why Button, Toggle and ScrollRect hold a Ref to themselves while reporting.
 */
#include "engine/ui/widgets.h"

#include <algorithm>
#include <cmath>

#include "engine/game_object.h"
#include "engine/reflect.h"
#include "engine/time.h"

namespace engine {

ROLLRUN_COMPONENT(Button);
ROLLRUN_COMPONENT(Toggle);
ROLLRUN_COMPONENT(ToggleGroup);
ROLLRUN_COMPONENT(Slider);
ROLLRUN_COMPONENT(ScrollRect);

// ---- Button ------------------------------------------------------------------------

void Button::Reflect(FieldVisitor& v) {
  Selectable::Reflect(v);
  v.Field("onClick", onClick);
  v.Field("onDown", onDown);
}

void Button::Click() {
  // Tested here and not only in the pointer handler, because code can call Click directly.
  if (!IsInteractable() || !isActiveAndEnabled()) return;
  Ref<Button> self(this);
  InvokeBindings(onClick, gameObject());
  // A handler may have hidden or destroyed the button; listeners then still run once,
  // as they were registered for this tap.
  for (size_t i = 0; i < clickListeners_.size(); ++i) {
    clickListeners_[i]();
    if (!self) return;
  }
}

void Button::OnPointerClick(PointerEventData&) { Click(); }

void Button::OnPointerDown(PointerEventData& e) {
  // The base class sees the press first, even when the button is not interactable.
  Selectable::OnPointerDown(e);
  if (!IsInteractable()) return;
  Ref<Button> self(this);
  InvokeBindings(onDown, gameObject());
  for (size_t i = 0; i < downListeners_.size() && self; ++i) downListeners_[i]();
}

// ---- ToggleGroup -------------------------------------------------------------------

void ToggleGroup::Reflect(FieldVisitor& v) { v.Field("allowSwitchOff", allowSwitchOff); }

void ToggleGroup::Register(Toggle* t) {
  if (std::find(toggles_.begin(), toggles_.end(), t) == toggles_.end()) toggles_.push_back(t);
}

void ToggleGroup::Unregister(Toggle* t) { toggles_.erase(std::remove(toggles_.begin(), toggles_.end(), t), toggles_.end()); }

// Toggles keep a plain pointer to the group they are listed in. Clearing it here stops a toggle
// that outlives the group from calling Unregister on a dead object.
void ToggleGroup::DestroyHook() {
  for (Toggle* t : toggles_) t->registered_ = nullptr;
  toggles_.clear();
}

void ToggleGroup::NotifyToggleOn(Toggle& on) {
  // Copy: a report may enable or disable toggles of the group.
  std::vector<Toggle*> others = toggles_;
  // The others report even when the new choice was set without notice. Set(false) does not notify
  // the group, so this cannot recurse back through it.
  for (Toggle* t : others)
    if (t != &on && t->isOn && std::find(toggles_.begin(), toggles_.end(), t) != toggles_.end()) t->Set(false, true);
}

bool ToggleGroup::AnyTogglesOn() const {
  for (Toggle* t : toggles_)
    if (t->isOn) return true;
  return false;
}

// ---- Toggle ------------------------------------------------------------------------

void Toggle::Reflect(FieldVisitor& v) {
  Selectable::Reflect(v);
  v.Field("isOn", isOn);
  v.Field("group", group);
  v.Field("graphic", graphic);
  v.Field("offGraphic", offGraphic);
  v.Field("onValueChanged", onValueChanged);
}

void Toggle::OnAfterLoad() {
  Selectable::OnAfterLoad();
  ShowState();
}

// registered_ is the group that really lists this toggle, while `group` is only the wanted one.
// Comparing them moves the toggle from the old list to the new one, and a toggle that is not
// active belongs to no list.
void Toggle::SyncGroup() {
  // The group may be set or changed after the toggle went live.
  ToggleGroup* g = isActiveAndEnabled() ? group.get() : nullptr;
  if (g == registered_) return;
  if (registered_) registered_->Unregister(this);
  registered_ = g;
  if (g) g->Register(this);
}

void Toggle::OnEnable() {
  Selectable::OnEnable();
  SyncGroup();
  ShowState();
}

void Toggle::OnDisable() {
  Selectable::OnDisable();
  // Leaves the list without asking isActiveAndEnabled, as SyncGroup would. While disabled, the
  // toggle is not switched off by other choices in the group.
  if (registered_) registered_->Unregister(this);
  registered_ = nullptr;
}

void Toggle::OnDestroy() {
  // Does nothing if OnDisable has already cleared registered_.
  if (registered_) registered_->Unregister(this);
  registered_ = nullptr;
}

// A picture that is the toggle's own object is skipped: switching it off would hide the toggle
// itself.
void Toggle::ShowState() {
  if (GameObject* g = graphic.get(); g && g != &gameObject()) g->SetActive(isOn);
  if (GameObject* g = offGraphic.get(); g && g != &gameObject()) g->SetActive(!isOn);
}

void Toggle::Report() {
  Ref<Toggle> self(this);
  InvokeBindings(onValueChanged, gameObject());
  // Read after the bindings, so listeners get the state those left behind. All of them get the
  // same value, even if one changes the toggle.
  bool now = isOn;
  for (size_t i = 0; i < listeners_.size() && self; ++i) listeners_[i](now);
}

void Toggle::Set(bool on, bool notify) {
  if (isOn == on) return;
  // Set before the group is told. When B is tapped while A is on, B is already on as A reports
  // false, so AnyTogglesOn() stays true in A's handlers; then B shows its picture and reports
  // true.
  isOn = on;
  SyncGroup();
  ToggleGroup* g = group.get();
  if (on && g && isActiveAndEnabled()) g->NotifyToggleOn(*this);  // the old choice reports first
  ShowState();
  if (notify) Report();
}

void Toggle::SetIsOn(bool on) { Set(on, true); }
void Toggle::SetIsOnWithoutNotify(bool on) { Set(on, false); }

void Toggle::Click() {
  if (!IsInteractable() || !isActiveAndEnabled()) return;
  ToggleGroup* g = group.get();
  if (isOn && g && !g->allowSwitchOff) {
    // The current tab stays current; the press is still reported.
    ShowState();
    Report();
    return;
  }
  // Without a group, or with allowSwitchOff, this also turns an on toggle off.
  Set(!isOn, true);
}

void Toggle::OnPointerClick(PointerEventData&) { Click(); }

// ---- Slider ------------------------------------------------------------------------

void Slider::Reflect(FieldVisitor& v) {
  Selectable::Reflect(v);
  v.Field("minValue", minValue);
  v.Field("maxValue", maxValue);
  v.Field("wholeNumbers", wholeNumbers);
  v.Field("direction", direction);
  v.Field("fillRect", fillRect);
  v.Field("handleRect", handleRect);
  // Loading writes value_ directly, past the range check; OnAfterLoad then puts it through Set
  // without a report.
  v.Field("value", value_);
  v.Field("onValueChanged", onValueChanged);
}

void Slider::OnAfterLoad() {
  Selectable::OnAfterLoad();
  Set(value_, false);
  UpdateVisuals();
}

float Slider::normalizedValue() const {
  // An empty range would divide by zero. A reversed one works: from 10 to 0, a value of 7.5 gives
  // -2.5 / -10 = 0.25.
  if (maxValue == minValue) return 0;
  return Mathf::Clamp01((value_ - minValue) / (maxValue - minValue));
}

void Slider::SetNormalizedValue(float t) { SetValue(minValue + (maxValue - minValue) * Mathf::Clamp01(t)); }

void Slider::SetValue(float v) { Set(v, true); }
void Slider::SetValueWithoutNotify(float v) { Set(v, false); }

void Slider::Set(float v, bool notify) {
  float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
  // Must come before the change test: NaN differs from everything, itself included, so it would
  // count as a change every time.
  if (std::isnan(v)) v = lo;  // a 0/0 progress reads as empty
  v = Mathf::Clamp(v, lo, hi);
  if (wholeNumbers) v = std::round(v);
  bool changed = v != value_;
  value_ = v;
  // Redrawn even when the value is the same, so setting it again after changing minValue or
  // maxValue corrects the picture.
  UpdateVisuals();
  if (!changed || !notify) return;
  InvokeBindings(onValueChanged, gameObject());
  for (auto& f : listeners_) f(value_);
}

// Moves anchors, not sizes, so the bar follows its parent's rectangle. At 0.25 the fill spans 0 to
// 0.25 of the parent, or 0.75 to 1 when reversed. The fill is stretched fully across the other
// axis, while the handle keeps its own anchors there.
void Slider::UpdateVisuals() {
  float t = normalizedValue();
  bool reverse = direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom;
  bool vertical = direction == SliderDirection::BottomToTop || direction == SliderDirection::TopToBottom;
  if (RectTransform* f = fillRect.get()) {
    Vector2 mn{0, 0}, mx{1, 1};
    float& lo = vertical ? mn.y : mn.x;
    float& hi = vertical ? mx.y : mx.x;
    if (reverse)
      lo = 1 - t;
    else
      hi = t;
    f->anchorMin = mn;
    f->anchorMax = mx;
  }
  if (RectTransform* h = handleRect.get()) {
    float p = reverse ? 1 - t : t;
    if (vertical) {
      h->anchorMin.y = h->anchorMax.y = p;
    } else {
      h->anchorMin.x = h->anchorMax.x = p;
    }
  }
}

// The pointer must be in canvas units, like screenRect(). On a bar at x 100 and 200 wide, a press
// at 150 gives 0.25, or 0.75 from right to left. SetNormalizedValue clamps, so dragging past an
// end holds that end.
void Slider::SetFromPointer(const PointerEventData& e) {
  auto* rt = gameObject().GetComponent<RectTransform>();
  if (!rt) return;
  Rect r = rt->screenRect();
  bool vertical = direction == SliderDirection::BottomToTop || direction == SliderDirection::TopToBottom;
  float len = vertical ? r.height : r.width;
  if (len <= 0) return;
  float t = vertical ? (e.position.y - r.y) / len : (e.position.x - r.x) / len;
  if (direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom) t = 1 - t;
  SetNormalizedValue(t);
}

void Slider::OnPointerDown(PointerEventData& e) {
  Selectable::OnPointerDown(e);
  if (IsInteractable()) SetFromPointer(e);
}

void Slider::OnDrag(PointerEventData& e) {
  // Asked at each move, so a slider disabled in mid-drag stops following the finger.
  if (IsInteractable()) SetFromPointer(e);
}

// ---- ScrollRect --------------------------------------------------------------------

void ScrollRect::Reflect(FieldVisitor& v) {
  v.Field("content", content);
  v.Field("viewport", viewport);
  v.Field("horizontal", horizontal);
  v.Field("vertical", vertical);
  v.Field("pageCount", pageCount);
  v.Field("snapToPages", snapToPages);
  v.Field("snapSpeed", snapSpeed);
  v.Field("onBeginDrag", onBeginDrag);
  v.Field("onEndDrag", onEndDrag);
}

Rect ScrollRect::ViewRect() const {
  if (RectTransform* v = viewport.get()) return v->screenRect();
  if (auto* rt = gameObject().GetComponent<RectTransform>()) return rt->screenRect();
  return {};
}

Vector2 ScrollRect::Scrollable() const {
  RectTransform* c = content.get();
  if (!c) return {};
  Rect cr = c->screenRect(), vr = ViewRect();
  // Content smaller than the view gives 0, not a negative distance, and the position methods treat
  // that as nothing to scroll. Content 2160 wide in a 720 view can move 1440.
  return {std::max(0.0f, cr.width - vr.width), std::max(0.0f, cr.height - vr.height)};
}

float ScrollRect::horizontalNormalizedPosition() const {
  RectTransform* c = content.get();
  float s = Scrollable().x;
  if (!c || s <= 0) return 0;
  // Content moves left as the position grows: with 1440 to scroll and its left edge 360 left of
  // the view's, this is 0.25.
  return (ViewRect().x - c->screenRect().x) / s;
}

void ScrollRect::SetHorizontalNormalizedPosition(float t) {
  RectTransform* c = content.get();
  float s = Scrollable().x;
  if (!c || s <= 0) return;
  float want = ViewRect().x - Mathf::Clamp01(t) * s;
  // Shifts by the distance still missing instead of setting a place, so the content's anchors and
  // pivot don't matter.
  c->anchoredPosition.x += want - c->screenRect().x;
}

float ScrollRect::verticalNormalizedPosition() const {
  RectTransform* c = content.get();
  float s = Scrollable().y;
  if (!c || s <= 0) return 0;
  return (ViewRect().y - c->screenRect().y) / s;
}

void ScrollRect::SetVerticalNormalizedPosition(float t) {
  RectTransform* c = content.get();
  float s = Scrollable().y;
  if (!c || s <= 0) return;
  // At 1 the content sits its full spare height below the view's bottom edge, which lines up the
  // two top edges.
  float want = ViewRect().y - Mathf::Clamp01(t) * s;
  c->anchoredPosition.y += want - c->screenRect().y;
}

int ScrollRect::currentPage() const {
  if (pageCount <= 1) return 0;
  float p = horizontal ? horizontalNormalizedPosition() : verticalNormalizedPosition();
  // Pages are spread evenly from 0 to 1, so three pages sit at 0, 0.5 and 1. A position of 0.3
  // gives 0.6, which rounds to page 1.
  return Mathf::Clamp(static_cast<int>(std::lround(p * static_cast<float>(pageCount - 1))), 0, pageCount - 1);
}

void ScrollRect::GoToPage(int page) {
  if (pageCount <= 1) return;
  float t = static_cast<float>(Mathf::Clamp(page, 0, pageCount - 1)) / static_cast<float>(pageCount - 1);
  // Here only the target is set and Update does the moving. An inactive view jumps at once
  // instead.
  if (snapToPages && isActiveAndEnabled()) {
    settling_ = true;
    settleTarget_ = t;
  } else if (horizontal) {
    SetHorizontalNormalizedPosition(t);
  } else {
    SetVerticalNormalizedPosition(t);
  }
}

void ScrollRect::OnBeginDrag(PointerEventData&) {
  dragging_ = true;
  // A new drag takes over from a page still settling.
  settling_ = false;
  Ref<ScrollRect> self(this);
  InvokeBindings(onBeginDrag, gameObject());
  for (size_t i = 0; i < beginListeners_.size() && self; ++i) beginListeners_[i]();
}

void ScrollRect::OnDrag(PointerEventData& e) {
  RectTransform* c = content.get();
  if (!c) return;
  // Both axes are read before either is moved. Dragging right lowers the position: 144 units over
  // 1440, from 0.5, gives 0.4.
  Vector2 before = normalizedPosition();
  Vector2 s = Scrollable();
  // Move the content with the finger, kept within its ends.
  if (horizontal && s.x > 0) SetHorizontalNormalizedPosition(before.x - e.delta.x / s.x);
  if (vertical && s.y > 0) SetVerticalNormalizedPosition(before.y - e.delta.y / s.y);
}

void ScrollRect::OnEndDrag(PointerEventData&) {
  dragging_ = false;
  // Started before the end is reported, so a handler that calls GoToPage replaces this target.
  if (snapToPages && pageCount > 1) GoToPage(currentPage());
  Ref<ScrollRect> self(this);
  InvokeBindings(onEndDrag, gameObject());
  for (size_t i = 0; i < endListeners_.size() && self; ++i) endListeners_[i]();
}

void ScrollRect::Update() {
  if (!settling_ || dragging_) return;
  float cur = horizontal ? horizontalNormalizedPosition() : verticalNormalizedPosition();
  // Covers a share of the remaining distance each frame: at 60 frames per second and speed 12 that
  // is 0.2, so from 0 towards 0.5 it goes 0.1, then 0.18. Unscaled time keeps pages settling while
  // game time is slowed or stopped.
  float next = Mathf::Lerp(cur, settleTarget_, Time::unscaledDeltaTime * snapSpeed);
  // The steps keep shrinking, so the last bit is jumped to end the settling exactly on the page.
  if (std::fabs(next - settleTarget_) < 0.001f) {
    next = settleTarget_;
    settling_ = false;
  }
  if (horizontal)
    SetHorizontalNormalizedPosition(next);
  else
    SetVerticalNormalizedPosition(next);
}

}  // namespace engine
