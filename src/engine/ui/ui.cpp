/*
 * Turns anchors, pivots, scales and turns into canvas rectangles, and lists the graphics to draw.
 * Each step builds on the one before: rect() lays out up the parent chain, screenRect() scales
 * that, and rotatedRect() turns the result for both hit-testing and drawing. Nothing is cached, so
 * a moved object or parent shows in the next call. Live canvases share one static list, which
 * CollectUIDrawList copies, sorts and walks.
 */
#include "engine/ui/ui.h"

#include <algorithm>
#include <cmath>

#include "engine/game_object.h"
#include "engine/input.h"
#include "engine/reflect.h"

namespace engine {

ROLLRUN_COMPONENT(RectTransform);
ROLLRUN_COMPONENT(Canvas);
ROLLRUN_COMPONENT(Image);
ROLLRUN_COMPONENT(Text);
ROLLRUN_COMPONENT(CanvasGroup);

void RectTransform::Reflect(FieldVisitor& v) {
  v.Field("anchorMin", anchorMin);
  v.Field("anchorMax", anchorMax);
  v.Field("pivot", pivot);
  v.Field("anchoredPosition", anchoredPosition);
  v.Field("sizeDelta", sizeDelta);
}

// Only the direct parent is asked. Null ends the chain, and rect() then lays out against the full
// reference area.
RectTransform* RectTransform::parentRect() const {
  if (gameObject().GetComponent<Canvas>()) return nullptr;
  Transform* p = transform().parent();
  return p ? p->gameObject().GetComponent<RectTransform>() : nullptr;
}

Rect RectTransform::rect() const {
  Rect parent{0, 0, kCanvasWidth, kCanvasHeight};
  if (RectTransform* p = parentRect()) parent = p->rect();
  if (gameObject().GetComponent<Canvas>()) return parent;  // a canvas fills the reference area
  float sizeX = (anchorMax.x - anchorMin.x) * parent.width + sizeDelta.x;
  float sizeY = (anchorMax.y - anchorMin.y) * parent.height + sizeDelta.y;
  // The anchors mark a span of the parent and the pivot picks the point in it that positions count
  // from. With a parent 720 wide at x 0, anchors 0 to 1, sizeDelta.x -40 and a centred pivot, the
  // width is 680, refX is 360 and the left edge lands at 20.
  float refX = parent.x + parent.width * (anchorMin.x + (anchorMax.x - anchorMin.x) * pivot.x);
  float refY = parent.y + parent.height * (anchorMin.y + (anchorMax.y - anchorMin.y) * pivot.y);
  Vector3 local = transform().localPosition();
  float px = refX + anchoredPosition.x + local.x, py = refY + anchoredPosition.y + local.y;
  return {px - sizeX * pivot.x, py - sizeY * pivot.y, sizeX, sizeY};
}

Rect RectTransform::screenRect() const {
  Rect r = rect();
  // Each scaled ancestor (and this object) scales the rectangle around its own pivot.
  for (const RectTransform* t = this; t; t = t->parentRect()) {
    Vector3 s = t->transform().localScale();
    if (s.x == 1 && s.y == 1) continue;
    // The pivot comes from the unscaled layout, which is right because outer scales are applied
    // later in the loop. An x of 100 and width of 200 at scale 0.5 about the centre, 200, become
    // 150 and 100.
    Rect tr = t->rect();
    float cx = tr.x + tr.width * t->pivot.x, cy = tr.y + tr.height * t->pivot.y;
    r = {cx + (r.x - cx) * s.x, cy + (r.y - cy) * s.y, r.width * s.x, r.height * s.y};
  }
  return r;
}

Vector2 RectTransform::pivotPoint() const {
  Rect r = screenRect();
  return {r.x + r.width * pivot.x, r.y + r.height * pivot.y};
}

namespace {
// Positive degrees turn counter-clockwise with y up: (1, 0) about the origin by 90 gives (0, 1).
Vector2 RotateAbout(Vector2 p, Vector2 centre, float degrees) {
  float c = std::cos(degrees * kDeg2Rad), s = std::sin(degrees * kDeg2Rad);
  Vector2 d = p - centre;
  return {centre.x + d.x * c - d.y * s, centre.y + d.x * s + d.y * c};
}
}  // namespace

Rect RectTransform::rotatedRect(float& degrees) const {
  Rect r = screenRect();
  Vector2 c = r.center();
  degrees = 0;
  // Innermost first: each turn is about that object's pivot in the unturned layout.
  for (const RectTransform* t = this; t; t = t->parentRect()) {
    float z = t->transform().localEulerAngles().z;
    if (z == 0) continue;
    if (z > 180) z -= 360;  // Euler angles come back in 0..360; -10 reads better than 350
    c = RotateAbout(c, t->pivotPoint(), z);
    degrees += z;
  }
  return {c.x - r.width * 0.5f, c.y - r.height * 0.5f, r.width, r.height};
}

// Turns the point back instead of turning the rectangle, so the plain edge test still serves.
// Points on an edge count as inside.
bool RectTransform::ContainsCanvasPoint(Vector2 p) const {
  float degrees = 0;
  Rect r = rotatedRect(degrees);
  if (degrees != 0) p = RotateAbout(p, r.center(), -degrees);
  return r.Contains(p);
}

void Canvas::Reflect(FieldVisitor& v) {
  v.Field("sortingOrder", sortingOrder);
  v.Field("enabled", enabled);
}

std::vector<Canvas*>& Canvas::All() {
  static std::vector<Canvas*> all;
  return all;
}

void Canvas::SetLive(bool live) {
  auto& all = All();
  if (live) {
    // A canvas listed twice would be drawn twice.
    if (std::find(all.begin(), all.end(), this) == all.end()) all.push_back(this);
  } else {
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
  }
}

void Graphic::Reflect(FieldVisitor& v) {
  v.Field("color", color);
  v.Field("raycastTarget", raycastTarget);
  v.Field("enabled", enabled);
}

void Image::Reflect(FieldVisitor& v) {
  Graphic::Reflect(v);
  v.Field("sprite", sprite);
  v.Field("imageType", type);  // "type" names the component in prefab files
  v.Field("fillMethod", fillMethod);
  v.Field("fillAmount", fillAmount);
  v.Field("preserveAspect", preserveAspect);
}

void Text::Reflect(FieldVisitor& v) {
  Graphic::Reflect(v);
  v.Field("text", text);
  v.Field("fontSize", fontSize);
  v.Field("alignment", alignment);
  v.Field("fontStyle", fontStyle);
  v.Field("lineSpacing", lineSpacing);
  v.Field("outlineColor", outlineColor);
}

void CanvasGroup::Reflect(FieldVisitor& v) {
  v.Field("alpha", alpha);
  v.Field("interactable", interactable);
  v.Field("blocksRaycasts", blocksRaycasts);
}

// The smaller ratio lets the whole canvas fit. A 1280x1280 window gives min(1.78, 1) = 1, leaving
// a 280 pixel bar on the left and right.
float CanvasScale() {
  return std::min(static_cast<float>(Screen::width) / kCanvasWidth, static_cast<float>(Screen::height) / kCanvasHeight);
}

Vector2 CanvasToScreen(Vector2 p) {
  float s = CanvasScale();
  float ox = (static_cast<float>(Screen::width) - kCanvasWidth * s) * 0.5f;
  float oy = (static_cast<float>(Screen::height) - kCanvasHeight * s) * 0.5f;
  return {ox + p.x * s, oy + p.y * s};
}

// Exact inverse of CanvasToScreen, so both must use the same offsets. Points in the bars come out
// beyond the canvas edges.
Vector2 ScreenToCanvas(Vector2 p) {
  float s = CanvasScale();
  float ox = (static_cast<float>(Screen::width) - kCanvasWidth * s) * 0.5f;
  float oy = (static_cast<float>(Screen::height) - kCanvasHeight * s) * 0.5f;
  return {(p.x - ox) / s, (p.y - oy) / s};
}

namespace {
void Walk(GameObject& o, float alpha, std::vector<UIDrawItem>& out) {
  if (!o.activeInHierarchy()) return;
  // Nested groups multiply: 0.5 inside 0.5 draws at 0.25. A group faded to nearly nothing drops
  // its whole subtree from the list.
  if (auto* g = o.GetComponent<CanvasGroup>()) alpha *= g->alpha;
  if (alpha <= 0.001f) return;
  RectTransform* rt = o.GetComponent<RectTransform>();
  if (rt) {
    for (auto& c : o.components())
      if (auto* gr = dynamic_cast<Graphic*>(c.get()); gr && gr->enabled) {
        float degrees = 0;
        Rect r = rt->rotatedRect(degrees);
        out.push_back({gr, r, alpha, degrees});
      }
  }
  // Children are walked even when this object has no RectTransform; only its own graphics need
  // one.
  for (Transform* child : o.transform().children()) Walk(child->gameObject(), alpha, out);
}
}  // namespace

void CollectUIDrawList(std::vector<UIDrawItem>& out) {
  out.clear();
  // Sorting a copy leaves the shared list in the order canvases went live, and the stable sort
  // keeps that order among equal sortingOrder values.
  std::vector<Canvas*> canvases = Canvas::All();
  std::stable_sort(canvases.begin(), canvases.end(),
                   [](Canvas* a, Canvas* b) { return a->sortingOrder < b->sortingOrder; });
  for (Canvas* c : canvases)
    if (c->enabled) Walk(c->gameObject(), 1, out);
}

}  // namespace engine
