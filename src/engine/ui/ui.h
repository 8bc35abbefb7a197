// Retained UI: a 720x1280 reference canvas (letterboxed into the window), rectangles laid
// out by anchors, images and texts. The platform's renderer draws what is active, in
// hierarchy order (parents before children, siblings in order); canvases by sortingOrder.
// Interaction (buttons, toggles, sliders, scroll views, pointer routing, UI animation)
// builds on these in the rest of engine/ui.
#pragma once
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/math.h"
#include "engine/render.h"

namespace engine {

inline constexpr float kCanvasWidth = 720;
inline constexpr float kCanvasHeight = 1280;

struct Rect {
  float x = 0, y = 0, width = 0, height = 0;  // bottom-left origin, canvas units
  bool Contains(Vector2 p) const { return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height; }
  Vector2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
};

// Position and size of a UI object relative to its parent's rectangle.
//
// The object's Transform local position (x, y) is added to `anchoredPosition`, so game
// code and animation clips that move a UI object by its local position move it from its
// anchored place, as they would on a phone engine where both are one value. Objects that
// code moves by local position are laid out with anchoredPosition (0, 0) and centred
// anchors, so that the local position is the offset from the parent's centre. The
// Transform's z rotation turns the object (and its children) about its pivot.
class RectTransform : public Component {
 public:
  Vector2 anchorMin{0.5f, 0.5f};
  Vector2 anchorMax{0.5f, 0.5f};
  Vector2 pivot{0.5f, 0.5f};
  Vector2 anchoredPosition{};
  Vector2 sizeDelta{100, 100};
  void Reflect(FieldVisitor& v) override;
  // The rectangle in canvas units, before this object's scale (the parent's scale and
  // the object's own Transform scale apply around each pivot when drawing and hit-testing).
  Rect rect() const;
  // Where a canvas point lands after scales of this object and its parents.
  Rect screenRect() const;
  // The pivot point of screenRect(), in canvas units.
  Vector2 pivotPoint() const;
  // screenRect() placed after the z rotations of this object and its parents: the
  // rectangle's centre moves and `degrees` (counter-clockwise) turns it about that centre.
  Rect rotatedRect(float& degrees) const;
  // True when the canvas point lies inside the rotated rectangle.
  bool ContainsCanvasPoint(Vector2 p) const;
  // The nearest RectTransform above this one, or null at a canvas root.
  RectTransform* parentRect() const;
};

class Canvas : public Component {
 public:
  int sortingOrder = 0;
  bool enabled = true;
  void Reflect(FieldVisitor& v) override;
  static std::vector<Canvas*>& All();  // live canvases

 protected:
  void SetLive(bool live) override;
  void DestroyHook() override { SetLive(false); }
};

// Something drawn in a rectangle: the base of Image and Text.
class Graphic : public Component {
 public:
  Color color = Color::white();
  bool raycastTarget = true;  // catches pointer presses
  bool enabled = true;
  void Reflect(FieldVisitor& v) override;
};

enum class ImageType { Simple, Sliced, Filled };
enum class FillMethod { Horizontal, Vertical, Radial360 };

class Image : public Graphic {
 public:
  std::string sprite;  // sprite name under assets/Sprites/ ("btn_green"), empty: plain colour
  ImageType type = ImageType::Simple;
  FillMethod fillMethod = FillMethod::Horizontal;
  float fillAmount = 1;
  bool preserveAspect = false;
  void Reflect(FieldVisitor& v) override;
};

enum class FontStyle { Normal, Bold };

class Text : public Graphic {
 public:
  std::string text;  // UTF-8
  int fontSize = 32;  // canvas units
  TextAnchor alignment = TextAnchor::MiddleCenter;
  FontStyle fontStyle = FontStyle::Normal;
  float lineSpacing = 1;
  Color outlineColor = Color::clear();  // drawn behind the text when its alpha is above 0
  Text() { raycastTarget = false; }
  void Reflect(FieldVisitor& v) override;
};

// The canvas is letterboxed into the screen: uniform scale, centred.
float CanvasScale();
Vector2 CanvasToScreen(Vector2 canvasPoint);  // pixels, bottom-left origin
Vector2 ScreenToCanvas(Vector2 screenPoint);

// Draw order of every visible graphic: canvases by sortingOrder, then hierarchy order.
// `alpha` multiplies down from CanvasGroup-like parents (see CanvasGroup).
struct UIDrawItem {
  Graphic* graphic;
  Rect rect;       // after scales; its centre after rotations
  float alpha;
  float rotation = 0;  // degrees counter-clockwise about the rect's centre (dial needles)
};
void CollectUIDrawList(std::vector<UIDrawItem>& out);

// Fades and blocks a whole subtree (dialog roots fade in and out with it).
class CanvasGroup : public Component {
 public:
  float alpha = 1;
  bool interactable = true;
  bool blocksRaycasts = true;
  void Reflect(FieldVisitor& v) override;
};

}  // namespace engine
