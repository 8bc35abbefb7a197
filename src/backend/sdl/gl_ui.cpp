// The UI pass: every canvas's images and texts over the final picture, in batches from the
// sprite and text atlases.
#include <algorithm>
#include <cmath>
#include <future>
#include <iterator>
#include <vector>

#include "backend/sdl/gl_renderer.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/ui/ui.h"

namespace backend {

using engine::Color;
using engine::Vector3;

void GlRenderer::UiUse(const GlTexture& texture, Color color) {
  if (texture.id != uiBatchTex_) {
    UiFlush();
    uiBatchTex_ = texture.id;
  }
  uiColor_ = color;
  uiMode_ = 0;
  std::copy(std::begin(texture.uv), std::end(texture.uv), uiRect_);
}

void GlRenderer::UiUseText(const AtlasPlace& place, Color color) {
  uiColor_ = color;
  uiMode_ = 1;
  uiRect_[0] = place.u0, uiRect_[1] = place.v0, uiRect_[2] = place.u1, uiRect_[3] = place.v1;
}

void GlRenderer::UiFlush() {
  if (uiBatch_.empty()) return;
  long at = stream_.Push(uiBatch_.data(), uiBatch_.size() * sizeof(float));
  size_t vertices = uiBatch_.size() / kUiFloats;
  uiBatch_.clear();
  if (at < 0) return;
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, uiBatchTex_);
  glBindBuffer(GL_ARRAY_BUFFER, stream_.id());
  auto* base = reinterpret_cast<char*>(at);
  constexpr GLsizei stride = kUiFloats * sizeof(float);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, base);
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, base + 12);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, base + 20);
  glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride, base + 32);
  glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices));
  ++stats_.drawCalls;
}

void GlRenderer::UiQuad(float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1, float fill) {
  // Picture rows are stored top first: v0 belongs to the top edge. (u, v) are the
  // picture's own; the vertices carry them for radial fills, and their place in the atlas.
  float q[6][4] = {{x0, y0, u0, v1}, {x1, y0, u1, v1}, {x1, y1, u1, v0}, {x0, y0, u0, v1}, {x1, y1, u1, v0}, {x0, y1, u0, v0}};
  float du = uiRect_[2] - uiRect_[0], dv = uiRect_[3] - uiRect_[1];
  for (auto& p : q) {
    float x = p[0], y = p[1];
    if (uiRotSin_ != 0 || uiRotCos_ != 1) {
      float dx = x - uiPivot_.x, dy = y - uiPivot_.y;
      x = uiPivot_.x + dx * uiRotCos_ - dy * uiRotSin_;
      y = uiPivot_.y + dx * uiRotSin_ + dy * uiRotCos_;
    }
    uiBatch_.insert(uiBatch_.end(), {x, y, uiMode_, uiRect_[0] + p[2] * du, uiRect_[1] + p[3] * dv, p[2], p[3], fill,
                                     uiColor_.r, uiColor_.g, uiColor_.b, uiColor_.a});
  }
}

namespace {
struct UiTextLayout {
  TextKey key;
  int px = 0, col = 0, row = 0;
};

UiTextLayout LayOut(const engine::Text& txt, float width, float scale) {
  UiTextLayout l;
  l.px = std::max(1, static_cast<int>(std::lround(static_cast<float>(txt.fontSize) * scale)));
  l.col = static_cast<int>(txt.alignment) % 3, l.row = static_cast<int>(txt.alignment) / 3;
  bool bold = txt.fontStyle == engine::FontStyle::Bold;
  int wrap = width > 4 ? static_cast<int>(width) : 0;
  l.key = {txt.text, l.px, bold, 0, wrap, l.col};
  return l;
}
TextKey Outlined(TextKey key) {
  key.outline = std::max(1, key.pixelSize / 14);
  return key;
}
}  // namespace

namespace {
std::vector<engine::UIDrawItem> g_uiItems;  // this frame's, gathered by PrepareUI
}  // namespace

bool GlRenderer::PrepareUI() {
  std::vector<engine::UIDrawItem>& items = g_uiItems;
  engine::CollectUIDrawList(items);
  if (items.empty()) return false;
  const float scale = engine::CanvasScale();
  // Every picture goes into its atlas before the frame's first draw: writing into a
  // texture that queued draws read would make the rasteriser finish them first (and a
  // growing atlas moves what is in it).
  // Texts new to the atlas go in after the sprites, in the order they are drawn. While
  // this thread makes the atlases and loads the frame's new sprites, they are drawn on
  // another (on the first screen some 14 ms of texts beside 10 ms of the rest).
  // Nothing else uses the font meanwhile.
  struct Drawn {
    TextKey key;
    std::vector<uint8_t> rgba;
    int width = 0, height = 0;
    bool ok = false;
    std::string why;  // logged here, not on the drawing thread
  };
  std::vector<TextKey> newTexts;
  bool newSprites = false;
  for (const engine::UIDrawItem& it : items) {
    if (auto* img = dynamic_cast<const engine::Image*>(it.graphic)) {
      newSprites = newSprites || (!img->sprite.empty() && !textures_.HasSprite(img->sprite));
    } else if (auto* txt = dynamic_cast<const engine::Text*>(it.graphic); txt && !txt->text.empty()) {
      UiTextLayout l = LayOut(*txt, it.rect.width * scale, scale);
      for (bool outlined : {false, true}) {
        if (outlined && txt->outlineColor.a <= 0.001f) continue;
        TextKey key = outlined ? Outlined(l.key) : l.key;
        if (!uiText_.Has(key) && std::find(newTexts.begin(), newTexts.end(), key) == newTexts.end()) newTexts.push_back(key);
      }
    }
  }
  std::future<std::vector<Drawn>> drawing;
  if ((newSprites || !uiText_.id()) && !newTexts.empty())
    drawing = std::async(std::launch::async, [this, &newTexts] {
      std::vector<Drawn> out(newTexts.size());
      for (size_t i = 0; i < newTexts.size(); ++i) {
        out[i].key = newTexts[i];
        out[i].ok = text_.Draw(newTexts[i], out[i].rgba, out[i].width, out[i].height, &out[i].why);
      }
      return out;
    });
  if (drawing.valid()) uiText_.MakeTexture();
  textures_.SpriteWhite();
  bool covered = false;
  for (const engine::UIDrawItem& it : items) {
    if (auto* img = dynamic_cast<const engine::Image*>(it.graphic)) {
      if (img->sprite.empty()) continue;
      const GlTexture& tex = textures_.Sprite(img->sprite);
      // A whole-screen picture with no see-through pixel (the loading screen's) hides
      // the world: it is not drawn, which spares the first frame the sky's shader.
      if (tex.opaque && img->type == engine::ImageType::Simple && !img->preserveAspect && it.rotation == 0 &&
          img->color.a * it.alpha >= 0.999f) {
        engine::Vector2 p0 = engine::CanvasToScreen({it.rect.x, it.rect.y});
        float w = it.rect.width * scale, h = it.rect.height * scale;
        float ya = std::min(p0.y, p0.y + h), yb = std::max(p0.y, p0.y + h);
        if (std::min(p0.x, p0.x + w) <= 0 && std::max(p0.x, p0.x + w) >= static_cast<float>(width_) && ya <= 0 &&
            yb >= static_cast<float>(height_))
          covered = true;
      }
    }
  }
  if (drawing.valid()) {
    for (const Drawn& d : drawing.get()) {
      if (!d.why.empty()) engine::Debug::LogWarning(d.why);
      uiText_.Put(d.key, d.ok ? d.rgba.data() : nullptr, d.width, d.height);
    }
  } else {
    for (const TextKey& key : newTexts) uiText_.Get(key, text_);
  }
  return covered;
}

void GlRenderer::DrawUI() {
  const std::vector<engine::UIDrawItem>& items = g_uiItems;
  if (items.empty()) return;
  const float scale = engine::CanvasScale();
  glUseProgram(ui_.id);
  glUniform2f(uiU_.screen, static_cast<float>(width_), static_cast<float>(height_));
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glBindVertexArray(uiVao_);
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, uiText_.id());
  glActiveTexture(GL_TEXTURE0);
  for (const engine::UIDrawItem& it : items) {
    ++stats_.uiItems;
    engine::Vector2 p0 = engine::CanvasToScreen({it.rect.x, it.rect.y});
    float w = it.rect.width * scale, h = it.rect.height * scale;
    Color col = it.graphic->color;
    col.a *= it.alpha;
    if (col.a <= 0.002f) continue;
    uiRotCos_ = 1, uiRotSin_ = 0;
    if (it.rotation != 0) {
      uiRotCos_ = std::cos(it.rotation * engine::kDeg2Rad);
      uiRotSin_ = std::sin(it.rotation * engine::kDeg2Rad);
      uiPivot_ = {p0.x + w * 0.5f, p0.y + h * 0.5f};
    }
    if (auto* img = dynamic_cast<const engine::Image*>(it.graphic)) {
      const GlTexture& tex = img->sprite.empty() ? textures_.SpriteWhite() : textures_.Sprite(img->sprite);
      UiUse(tex, col);
      float x0 = p0.x, y0 = p0.y, x1 = p0.x + w, y1 = p0.y + h;
      if (img->preserveAspect && tex.width > 1 && tex.height > 1 && w > 0 && h > 0) {
        float ta = static_cast<float>(tex.width) / static_cast<float>(tex.height);
        if (w / h > ta) {
          float nw = h * ta;
          x0 += (w - nw) * 0.5f, x1 = x0 + nw;
        } else {
          float nh = w / ta;
          y0 += (h - nh) * 0.5f, y1 = y0 + nh;
        }
      }
      bool hasBorder = tex.border[0] + tex.border[1] + tex.border[2] + tex.border[3] > 0;
      if (img->type == engine::ImageType::Filled) {
        float f = engine::Mathf::Clamp01(img->fillAmount);
        if (img->fillMethod == engine::FillMethod::Horizontal)
          UiQuad(x0, y0, x0 + (x1 - x0) * f, y1, 0, 0, f, 1);
        else if (img->fillMethod == engine::FillMethod::Vertical)
          UiQuad(x0, y0, x1, y0 + (y1 - y0) * f, 0, 1 - f, 1, 1);
        else
          UiQuad(x0, y0, x1, y1, 0, 0, 1, 1, std::min(f, 0.99999f));
      } else if (img->type == engine::ImageType::Sliced && hasBorder) {
        // Nine pieces: the corners keep their size (in canvas units, one per picture pixel),
        // the edges and the middle stretch. Borders shrink when the rectangle is too small.
        float bl = tex.border[0], bb = tex.border[1], br = tex.border[2], bt = tex.border[3];
        float sx = std::min(1.0f, (x1 - x0) / std::max(1e-3f, (bl + br) * scale));
        float sy = std::min(1.0f, (y1 - y0) / std::max(1e-3f, (bb + bt) * scale));
        float k = std::min(sx, sy) * scale;
        float xs[4] = {x0, x0 + bl * k, x1 - br * k, x1}, ys[4] = {y0, y0 + bb * k, y1 - bt * k, y1};
        float tw = static_cast<float>(tex.width), th = static_cast<float>(tex.height);
        float us[4] = {0, bl / tw, 1 - br / tw, 1}, vs[4] = {1, 1 - bb / th, bt / th, 0};  // v from the bottom row up
        for (int j = 0; j < 3; ++j)
          for (int i = 0; i < 3; ++i) UiQuad(xs[i], ys[j], xs[i + 1], ys[j + 1], us[i], vs[j + 1], us[i + 1], vs[j]);
      } else {
        UiQuad(x0, y0, x1, y1, 0, 0, 1, 1);
      }
    } else if (auto* txt = dynamic_cast<const engine::Text*>(it.graphic)) {
      if (txt->text.empty()) continue;
      UiTextLayout l = LayOut(*txt, w, scale);
      const AtlasPlace* pic = uiText_.Get(l.key, text_);
      if (!pic) continue;
      float tw = static_cast<float>(pic->width), th = static_cast<float>(pic->height);
      float x = l.col == 0 ? p0.x : l.col == 1 ? p0.x + (w - tw) * 0.5f : p0.x + w - tw;
      float y = l.row == 0 ? p0.y + h - th : l.row == 1 ? p0.y + (h - th) * 0.5f : p0.y;
      x = std::round(x), y = std::round(y);  // whole pixels keep the glyphs crisp
      if (txt->outlineColor.a > 0.001f) {
        if (const AtlasPlace* out = uiText_.Get(Outlined(l.key), text_)) {
          Color oc = txt->outlineColor;
          oc.a *= it.alpha;
          UiUseText(*out, oc);
          // The outlined picture is larger by the outline on every side: centre it on the text.
          float ox = std::round(x + (tw - static_cast<float>(out->width)) * 0.5f);
          float oy = std::round(y + (th - static_cast<float>(out->height)) * 0.5f);
          UiQuad(ox, oy, ox + static_cast<float>(out->width), oy + static_cast<float>(out->height), 0, 0, 1, 1);
        }
      }
      UiUseText(*pic, col);
      UiQuad(x, y, x + tw, y + th, 0, 0, 1, 1);
    }
  }
  UiFlush();
  uiBatchTex_ = 0;
  uiRotCos_ = 1, uiRotSin_ = 0;
  glDisable(GL_BLEND);
}

}  // namespace backend
