// The interactive widgets: buttons, toggles and their groups, sliders and scroll views.
// All of them route pointer events from the EventSystem and report through bindings
// (selectable.h) and, for code, through listener lists.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/ui/selectable.h"
#include "engine/ui/ui.h"

namespace engine {

// A tap target. `onClick` fires when a press is released over the same button;
// `onDown` fires as the finger touches it (the start button starts a run on touch).
class Button : public Selectable, public IPointerClickHandler {
 public:
  std::vector<UIEventBinding> onClick;
  std::vector<UIEventBinding> onDown;
  void Reflect(FieldVisitor& v) override;

  void AddListener(std::function<void()> f) { clickListeners_.push_back(std::move(f)); }
  void AddDownListener(std::function<void()> f) { downListeners_.push_back(std::move(f)); }
  void RemoveAllListeners() {
    clickListeners_.clear();
    downListeners_.clear();
  }
  // What a tap does, callable from code and tests.
  void Click();

  void OnPointerClick(PointerEventData& e) override;
  void OnPointerDown(PointerEventData& e) override;

 private:
  std::vector<std::function<void()>> clickListeners_;
  std::vector<std::function<void()>> downListeners_;
};

class Toggle;

// At most one toggle of a group is on. With allowSwitchOff false a tap on the toggle that
// is on leaves it on and reports it on again (a tab bar's current tab can be pressed).
class ToggleGroup : public Component {
 public:
  bool allowSwitchOff = false;
  void Reflect(FieldVisitor& v) override;
  // Turns every other toggle of the group off, each reporting its change.
  void NotifyToggleOn(Toggle& on);
  bool AnyTogglesOn() const;
  const std::vector<Toggle*>& toggles() const { return toggles_; }

 private:
  friend class Toggle;
  void Register(Toggle* t);
  void Unregister(Toggle* t);
  std::vector<Toggle*> toggles_;

 protected:
  void DestroyHook() override;
};

// A switch. Every change of isOn is reported — the toggle turned off as well as the one
// turned on; in a group the old choice reports off before the new one reports on.
// `graphic` (a check mark, a selected-tab picture) is shown while on, `offGraphic` while
// off.
class Toggle : public Selectable, public IPointerClickHandler {
 public:
  bool isOn = false;
  Ref<ToggleGroup> group;
  Ref<GameObject> graphic;
  Ref<GameObject> offGraphic;
  std::vector<UIEventBinding> onValueChanged;
  void Reflect(FieldVisitor& v) override;

  // Changes the state; reports when it changed (and when a group keeps it on, see above).
  void SetIsOn(bool on);
  void SetIsOnWithoutNotify(bool on);
  void AddListener(std::function<void(bool)> f) { listeners_.push_back(std::move(f)); }
  void RemoveAllListeners() { listeners_.clear(); }
  // What a tap does.
  void Click();

  void OnPointerClick(PointerEventData& e) override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void OnAfterLoad() override;

 private:
  friend class ToggleGroup;
  void Set(bool on, bool notify);
  void SyncGroup();
  void Report();
  void ShowState();
  ToggleGroup* registered_ = nullptr;
  std::vector<std::function<void(bool)>> listeners_;
};

enum class SliderDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

// A value between minValue and maxValue shown by a fill (and an optional handle). Also
// the progress bars of the HUD (interactable false: display only).
class Slider : public Selectable, public IDragHandler {
 public:
  Slider() { pressedScale = 1; }  // a bar that shrank under the finger would misread it
  float minValue = 0;
  float maxValue = 1;
  bool wholeNumbers = false;
  SliderDirection direction = SliderDirection::LeftToRight;
  Ref<RectTransform> fillRect;    // stretched from the start to the value
  Ref<RectTransform> handleRect;  // placed at the value
  std::vector<UIEventBinding> onValueChanged;
  void Reflect(FieldVisitor& v) override;

  float value() const { return value_; }
  // Clamps to the range (and rounds with wholeNumbers); reports a change.
  void SetValue(float v);
  void SetValueWithoutNotify(float v);
  float normalizedValue() const;
  void SetNormalizedValue(float t);
  void AddListener(std::function<void(float)> f) { listeners_.push_back(std::move(f)); }

  void OnPointerDown(PointerEventData& e) override;
  void OnDrag(PointerEventData& e) override;
  void OnAfterLoad() override;

 private:
  void Set(float v, bool notify);
  void UpdateVisuals();
  void SetFromPointer(const PointerEventData& e);
  float value_ = 0;  // reflected as "value"
  std::vector<std::function<void(float)>> listeners_;
};

// A view that moves its `content` under a drag. The normalised position is 0 at the
// content's left (bottom) edge and 1 at its right (top) edge. With `pageCount` above 1
// and `snapToPages`, a finished drag settles on the nearest page (helpers that do their
// own paging leave snapToPages off and listen to the drag events instead).
class ScrollRect : public Behaviour, public IBeginDragHandler, public IDragHandler, public IEndDragHandler {
 public:
  Ref<RectTransform> content;
  Ref<RectTransform> viewport;  // empty: this object's rectangle
  bool horizontal = true;
  bool vertical = false;
  int pageCount = 1;
  bool snapToPages = false;
  float snapSpeed = 12;  // how fast a page settles, per second
  std::vector<UIEventBinding> onBeginDrag;
  std::vector<UIEventBinding> onEndDrag;
  void Reflect(FieldVisitor& v) override;

  float horizontalNormalizedPosition() const;
  void SetHorizontalNormalizedPosition(float t);
  float verticalNormalizedPosition() const;
  void SetVerticalNormalizedPosition(float t);
  Vector2 normalizedPosition() const { return {horizontalNormalizedPosition(), verticalNormalizedPosition()}; }
  void SetNormalizedPosition(Vector2 p) {
    SetHorizontalNormalizedPosition(p.x);
    SetVerticalNormalizedPosition(p.y);
  }
  bool dragging() const { return dragging_; }
  int currentPage() const;
  void GoToPage(int page);  // settles there (snapToPages) or jumps there

  void AddBeginDragListener(std::function<void()> f) { beginListeners_.push_back(std::move(f)); }
  void AddEndDragListener(std::function<void()> f) { endListeners_.push_back(std::move(f)); }

  void OnBeginDrag(PointerEventData& e) override;
  void OnDrag(PointerEventData& e) override;
  void OnEndDrag(PointerEventData& e) override;
  void Update() override;

 private:
  Rect ViewRect() const;
  Vector2 Scrollable() const;  // how far content can move on each axis (0 or more)
  bool dragging_ = false;
  bool settling_ = false;
  float settleTarget_ = 0;
  std::vector<std::function<void()>> beginListeners_;
  std::vector<std::function<void()>> endListeners_;
};

}  // namespace engine
