/*
 * Turns the polled pointer state into press, drag, release and click calls on UI objects. Process
 * runs its stages in a fixed order, so a press and release seen in one frame still give down, up
 * and click in a single call. Receivers are chosen at the press and kept in pointer_ until the
 * release, while held_ tells whether a press is open. Raycast picks the object, and the handler
 * search then climbs from it.
 */
#include "engine/ui/event_system.h"

#include <vector>

#include "engine/input.h"
#include "engine/reflect.h"
#include "engine/ui/ui.h"

namespace engine {

ROLLRUN_COMPONENT(EventSystem);

namespace {
EventSystem* g_current = nullptr;
}

EventSystem* EventSystem::current() { return g_current; }

void EventSystem::OnEnable() {
  // The first one enabled stays current; others enabled meanwhile do not replace it.
  if (!g_current) g_current = this;
}

void EventSystem::OnDisable() {
  if (g_current == this) g_current = nullptr;
  CancelPress();
}

// Leaves held_ and pointerDrag alone, so a drag in progress goes on and still gets its OnEndDrag.
void EventSystem::CancelPress() {
  pointer_.pointerPress = nullptr;
  pointer_.pointerClick = nullptr;
  pointer_.eligibleForClick = false;
}

bool EventSystem::Interactable(const GameObject& o) {
  for (const Transform* t = &o.transform(); t; t = t->parent())
    if (auto* g = t->gameObject().GetComponent<CanvasGroup>(); g && !g->interactable) return false;
  return true;
}

namespace {
bool BlocksRaycasts(const GameObject& o) {
  for (const Transform* t = &o.transform(); t; t = t->parent())
    if (auto* g = t->gameObject().GetComponent<CanvasGroup>(); g && !g->blocksRaycasts) return false;
  return true;
}
}  // namespace

GameObject* EventSystem::Raycast(Vector2 canvasPoint) {
  static std::vector<UIDrawItem> draw;  // reused: presses should not allocate
  CollectUIDrawList(draw);
  // The list is walked from its end because later items are drawn on top; with three items i takes
  // 2, 1, 0.
  for (size_t i = draw.size(); i-- > 0;) {
    Graphic* g = draw[i].graphic;
    if (!g->raycastTarget) continue;
    GameObject& o = g->gameObject();
    auto* rt = o.GetComponent<RectTransform>();
    if (!rt || !rt->ContainsCanvasPoint(canvasPoint)) continue;
    if (!BlocksRaycasts(o)) continue;
    return &o;
  }
  return nullptr;
}

void EventSystem::Process() {
  const InputState& in = Input::state();
  Vector2 screen = in.mousePosition;
  Vector2 canvas = ScreenToCanvas(screen);
  PointerEventData& e = pointer_;

  if (in.mouseDown && held_) {  // a release went missing: end that press without a click
    CancelPress();
    if (e.dragging) Execute<IEndDragHandler>(e.pointerDrag.get(), [&](IEndDragHandler& h) { h.OnEndDrag(e); });
    e.dragging = false;
    held_ = false;
  }
  if (in.mouseDown && !held_) {
    held_ = true;
    lastScreen_ = screen;
    // Starts from an empty record, so no receiver of an earlier press is carried over.
    e = PointerEventData{};
    e.position = e.pressPosition = canvas;
    GameObject* hit = Raycast(canvas);
    e.pointerCurrentRaycast = hit;
    // A hit that is not interactable still uses up the press: nothing behind it is tried, and the
    // receivers stay null until release.
    if (hit && Interactable(*hit)) {
      e.pointerPress = FindHandler<IPointerDownHandler>(hit);
      e.pointerClick = FindHandler<IPointerClickHandler>(hit);
      e.pointerDrag = FindHandler<IDragHandler>(hit);
      e.eligibleForClick = e.pointerClick != nullptr;
      Execute<IPointerDownHandler>(e.pointerPress.get(), [&](IPointerDownHandler& h) { h.OnPointerDown(e); });
    }
  }

  if (held_) {
    Vector2 moved = screen - lastScreen_;
    e.delta = ScreenToCanvas(screen) - ScreenToCanvas(lastScreen_);
    e.position = canvas;
    lastScreen_ = screen;
    if (e.pointerDrag && !e.dragging) {
      Vector2 fromPress = canvas - e.pressPosition;
      // Canvas distance times CanvasScale gives screen pixels: 5 units at a scale of 2 make 10,
      // which is enough to start the drag.
      if (fromPress.magnitude() * CanvasScale() >= kDragThreshold) {
        e.dragging = true;
        Execute<IBeginDragHandler>(e.pointerDrag.get(), [&](IBeginDragHandler& h) { h.OnBeginDrag(e); });
        if (e.pointerPress != e.pointerDrag) {
          // The finger is moving a page, not pressing a button on it.
          Execute<IPointerUpHandler>(e.pointerPress.get(), [&](IPointerUpHandler& h) { h.OnPointerUp(e); });
          // Its OnPointerUp has just been sent; clearing the receiver keeps the release from
          // sending a second one.
          e.pointerPress = nullptr;
          e.eligibleForClick = false;
        }
      }
    }
    if (e.dragging && (moved.x != 0 || moved.y != 0))
      Execute<IDragHandler>(e.pointerDrag.get(), [&](IDragHandler& h) { h.OnDrag(e); });
  }

  // A pointer no longer held counts as a release even when mouseUp was not seen.
  if (held_ && (in.mouseUp || !in.mouseHeld)) {
    held_ = false;
    e.position = canvas;
    GameObject* hit = Raycast(canvas);
    e.pointerCurrentRaycast = hit;
    GameObject* press = e.pointerPress.get();
    Execute<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(e); });
    // Looked up again at release, so an object that moved away or became non-interactable during
    // the press gets no click. A CancelPress made inside OnPointerUp also stops it, because
    // eligibleForClick is read afterwards.
    GameObject* click = hit && Interactable(*hit) ? FindHandler<IPointerClickHandler>(hit) : nullptr;
    if (e.eligibleForClick && click && click == e.pointerClick.get())
      Execute<IPointerClickHandler>(click, [&](IPointerClickHandler& h) { h.OnPointerClick(e); });
    if (e.dragging) Execute<IEndDragHandler>(e.pointerDrag.get(), [&](IEndDragHandler& h) { h.OnEndDrag(e); });
    e.dragging = false;
    e.pointerPress = e.pointerClick = e.pointerDrag = nullptr;
    e.eligibleForClick = false;
  }
}

}  // namespace engine
