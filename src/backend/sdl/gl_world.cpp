// The world pass: the opaque meshes near to far, the sky behind them, the see-through
// meshes far to near, then the name and rank plates.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "backend/sdl/gl_passes.h"
#include "backend/sdl/gl_renderer.h"
#include "backend/sdl/meshes.h"
#include "engine/game_object.h"
#include "engine/render.h"
#include "engine/scene.h"

namespace backend {

using engine::Color;
using engine::Vector3;

namespace {

// The inverse transpose of the upper 3x3 (normals under non-uniform scale).
void NormalMatrix(const engine::Matrix4x4& m, float out[9]) {
  float a = m.m[0], b = m.m[4], c = m.m[8];
  float d = m.m[1], e = m.m[5], f = m.m[9];
  float g = m.m[2], h = m.m[6], i = m.m[10];
  float A = e * i - f * h, B = -(d * i - f * g), C = d * h - e * g;
  float D = -(b * i - c * h), E = a * i - c * g, F = -(a * h - b * g);
  float G = b * f - c * e, H = -(a * f - c * d), I = a * e - b * d;
  float det = a * A + b * B + c * C;
  float s = std::fabs(det) > 1e-12f ? 1.0f / det : 0.0f;
  // Column-major inverse-transpose = cofactor matrix / det.
  out[0] = A * s; out[1] = B * s; out[2] = C * s;
  out[3] = D * s; out[4] = E * s; out[5] = F * s;
  out[6] = G * s; out[7] = H * s; out[8] = I * s;
}

}  // namespace

struct GlRenderer::MeshDraw {
  const engine::MeshRenderer* renderer;
  const engine::Matrix4x4* model;
  float distance;
  bool transparent;
  int mesh;  // into meshes_
  int group = 0;
};

void GlRenderer::DrawSky(const engine::Camera& cam) {
  const engine::Transform& t = cam.transform();
  float aspect = static_cast<float>(width_) / static_cast<float>(height_);
  float th = std::tan(cam.fieldOfView * engine::kDeg2Rad * 0.5f);
  Vector3 f = t.forward(), r = t.right() * (th * aspect), u = t.up() * th;
  Color base = cam.backgroundColor;
  Color horizon = Horizon(base);
  Color zenith{base.r * 0.82f, base.g * 0.88f, std::min(1.0f, base.b * 1.02f), 1};
  Color ground = Mix(horizon, base, 0.35f);
  glUseProgram(sky_.id);
  glUniform3f(skyU_.fwd, f.x, f.y, f.z);
  glUniform3f(skyU_.right, r.x, r.y, r.z);
  glUniform3f(skyU_.up, u.x, u.y, u.z);
  glUniform3f(skyU_.zenith, zenith.r, zenith.g, zenith.b);
  glUniform3f(skyU_.horizon, horizon.r, horizon.g, horizon.b);
  glUniform3f(skyU_.ground, ground.r, ground.g, ground.b);
  glUniform3f(skyU_.sunDir, kLightDir.x, kLightDir.y, kLightDir.z);
  glUniform1f(skyU_.brightness, effect_.brightness);
  // Drawn after the opaque world, at the far plane: only the pixels nothing covers are shaded.
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_FALSE);
  glBindVertexArray(skyVao_);
  glDrawArrays(GL_TRIANGLES, 0, skyVertices_);
  ++stats_.drawCalls;
  glDepthMask(GL_TRUE);
}

void GlRenderer::DrawWorld(engine::Scene& scene, const engine::Camera& cam) {
  Vector3 fwd = cam.transform().forward();
  UseWorldProgram(opaque_, cam);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glVertexAttrib4f(3, 1, 1, 1, 1);  // meshes have no vertex colours

  static std::vector<MeshDraw> draws;
  draws.clear();
  static std::vector<std::pair<float, const engine::TextMesh*>> texts;
  texts.clear();
  const engine::RenderRegistry& registry = engine::RenderRegistry::Get();
  const float tanHalfFov = std::tan(cam.fieldOfView * engine::kDeg2Rad * 0.5f);
  for (const engine::MeshRenderer* mr : registry.meshes) {
    if (!mr->enabled || mr->mesh == engine::MeshKind::None || &mr->gameObject().scene() != &scene) continue;
    const engine::Matrix4x4& m = mr->transform().localToWorld();
    Vector3 p = m.GetPosition() - camPos_;
    float along = Vector3::Dot(p, fwd);
    float d2 = p.sqrMagnitude();
    // Skip what lies wholly behind the camera or beyond the far plane, by a sphere
    // around the mesh (long floor pieces reach far from their centres).
    float sx = Vector3{m.m[0], m.m[1], m.m[2]}.magnitude(), sy = Vector3{m.m[4], m.m[5], m.m[6]}.magnitude();
    float sz = Vector3{m.m[8], m.m[9], m.m[10]}.magnitude();
    float extent = (mr->mesh == engine::MeshKind::Plane ? 5.0f : 1.0f) * std::max(sx, std::max(sy, sz)) * 1.75f;
    if (along + extent < 0) continue;
    if (d2 > (cam.farClipPlane + extent) * (cam.farClipPlane + extent)) continue;
    bool tr = mr->sharedMaterial && (mr->sharedMaterial->transparent || mr->sharedMaterial->color.a < 0.999f);
    int mesh = static_cast<int>(mr->mesh);
    if (mr->mesh == engine::MeshKind::Sphere) {
      float radius = 0.5f * std::max(sx, std::max(sy, sz));
      float pixels = radius / (std::max(along, cam.nearClipPlane) * tanHalfFov) * 0.5f * static_cast<float>(height_);
      int level = SphereLevel(pixels);
      if (level > 0) mesh = kSphereLevel1 + level - 1;
    }
    draws.push_back({mr, &m, d2, tr, mesh, 0});
  }
  for (const engine::TextMesh* tm : registry.texts)
    if (tm->enabled && !tm->text.empty() && &tm->gameObject().scene() == &scene)
      texts.push_back({(tm->transform().position() - camPos_).sqrMagnitude(), tm});
  // See-through plates from far to near, so a nearer one is blended over a farther one.
  std::sort(texts.begin(), texts.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
  // Opaque things near to far (the depth test then skips hidden pixels), see-through ones
  // far to near after them.
  std::stable_sort(draws.begin(), draws.end(), [](const MeshDraw& a, const MeshDraw& b) {
    if (a.transparent != b.transparent) return !a.transparent;
    return a.transparent ? a.distance > b.distance : a.distance < b.distance;
  });
  // Opaque things of one material and mesh go in one instanced draw, the groups in the
  // order of their nearest member; see-through ones merge only with their neighbours in
  // the far-to-near order, so blending stays in order.
  size_t opaqueEnd = 0;
  while (opaqueEnd < draws.size() && !draws[opaqueEnd].transparent) ++opaqueEnd;
  groupOf_.clear();
  for (size_t i = 0; i < opaqueEnd; ++i) {
    MeshDraw& d = draws[i];
    const engine::Material* mat = d.renderer->sharedMaterial.get();
    size_t g = 0;
    while (g < groupOf_.size() && !(groupOf_[g].first == mat && groupOf_[g].second == d.mesh)) ++g;
    if (g == groupOf_.size()) groupOf_.push_back({mat, d.mesh});
    d.group = static_cast<int>(g);
  }
  std::stable_sort(draws.begin(), draws.begin() + static_cast<std::ptrdiff_t>(opaqueEnd),
                   [](const MeshDraw& x, const MeshDraw& y) { return x.group < y.group; });
  bool skyDrawn = false;
  for (size_t i = 0; i < draws.size();) {
    const MeshDraw& d = draws[i];
    if (d.transparent && !skyDrawn) {
      DrawSky(cam);
      skyDrawn = true;
      UseWorldProgram(blended_, cam);
      glEnable(GL_DEPTH_TEST);
      glEnable(GL_BLEND);
      glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
      glDepthMask(GL_FALSE);
    }
    const engine::Material* mat = d.renderer->sharedMaterial.get();
    size_t end = i;
    instances_.clear();
    while (end < draws.size() && draws[end].transparent == d.transparent && draws[end].mesh == d.mesh &&
           draws[end].renderer->sharedMaterial.get() == mat) {
      const engine::Matrix4x4& m = *draws[end].model;
      Instance inst;
      std::memcpy(inst.model, m.m, sizeof inst.model);
      NormalMatrix(m, inst.normal);
      instances_.push_back(inst);
      ++end;
    }
    i = end;
    long at = stream_.Push(instances_.data(), instances_.size() * sizeof(Instance));
    if (at < 0) continue;
    SetMaterial(mat, Color::white(), false);
    const MeshBuffers& mesh = meshes_[d.mesh];
    glBindVertexArray(mesh.vao);
    glBindBuffer(GL_ARRAY_BUFFER, stream_.id());
    auto* base = reinterpret_cast<char*>(at);
    for (GLuint c = 0; c < 4; ++c)
      glVertexAttribPointer(kModelAttribute + c, 4, GL_FLOAT, GL_FALSE, sizeof(Instance), base + 16 * c);
    for (GLuint c = 0; c < 3; ++c)
      glVertexAttribPointer(kNormalAttribute + c, 3, GL_FLOAT, GL_FALSE, sizeof(Instance), base + 64 + 12 * c);
    glDrawElementsInstanced(GL_TRIANGLES, mesh.count, GL_UNSIGNED_SHORT, nullptr, static_cast<GLsizei>(instances_.size()));
    ++stats_.drawCalls;
    stats_.meshes += static_cast<int>(instances_.size());
  }
  glDisable(GL_BLEND);
  glDepthMask(GL_TRUE);
  if (!skyDrawn) DrawSky(cam);

  // 3D texts: a picture of the string on a quad in the object's own x-y plane.
  if (!texts.empty()) {
    UseWorldProgram(blended_, cam);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    glUniform4f(wu_->color, 1, 1, 1, 1);
    glUniform1f(wu_->unlit, 1);
    glUniform1f(wu_->emission, 0);
    glUniform1f(wu_->textMode, 1);
    glUniform4f(wu_->uvScaleOffset, 1, 1, 0, 0);
    // Every plate in one draw from the atlas: each its soft dark rim, then its text. When
    // the atlas fills up and starts again, the places taken so far are gone: once more.
    for (int attempt = 0; attempt < 2; ++attempt) {
      int generation = plates_.generation();
      dyn_.clear();
      for (const auto& [distance, tm] : texts) {
        int size = tm->fontSize > 0 ? tm->fontSize : 48;
        int px = std::clamp(size, 12, 128);
        const AtlasPlace* pic = plates_.Get({tm->text, px, false, 0, 0, 1, true}, text_);
        if (!pic) continue;
        // A dark rim keeps white names readable over the white track and the pale sky.
        const AtlasPlace* rim = plates_.Get({tm->text, px, false, std::max(2, px / 10), 0, 1, true}, text_);
        // World units per picture pixel: a line is about characterSize x fontSize / 10 tall.
        float upp = tm->characterSize * static_cast<float>(size) * 0.1f / static_cast<float>(px) / 1.2f;
        // Up close a plate keeps the size of a HUD label (about 2.6% of the screen's height
        // a line) instead of growing over the ball it names; far away it shrinks as it is.
        float along = std::max(Vector3::Dot(tm->transform().position() - camPos_, fwd), cam.nearClipPlane);
        float linePixels = upp * static_cast<float>(px) * 1.2f / (along * tanHalfFov) * 0.5f * static_cast<float>(height_);
        float capPixels = 0.026f * static_cast<float>(height_);
        if (linePixels > capPixels) upp *= capPixels / linePixels;
        float w = upp * static_cast<float>(pic->width), h = upp * static_cast<float>(pic->height);
        int col = static_cast<int>(tm->anchor) % 3, row = static_cast<int>(tm->anchor) / 3;
        float x0 = -w * 0.5f * static_cast<float>(col), y1 = h * 0.5f * static_cast<float>(row);
        const engine::Transform& t = tm->transform();
        auto Quad = [&](const AtlasPlace& p, Color k) {
          float gx = (static_cast<float>(p.width) * upp - w) * 0.5f, gy = (static_cast<float>(p.height) * upp - h) * 0.5f;
          auto P = [&](float x, float y) { return t.TransformPoint({x, y, 0}); };
          Vector3 a = P(x0 - gx, y1 - h - gy), b = P(x0 + w + gx, y1 - h - gy), c = P(x0 + w + gx, y1 + gy), e = P(x0 - gx, y1 + gy);
          auto V = [&](Vector3 q, float u, float v) { dyn_.push_back({q.x, q.y, q.z, 0, 0, -1, u, v, k.r, k.g, k.b, k.a}); };
          V(a, p.u0, p.v1), V(b, p.u1, p.v1), V(c, p.u1, p.v0), V(a, p.u0, p.v1), V(c, p.u1, p.v0), V(e, p.u0, p.v0);
        };
        if (rim) Quad(*rim, {0.06f, 0.09f, 0.22f, 0.85f * tm->color.a});
        Quad(*pic, tm->color);
      }
      if (plates_.generation() == generation) break;
    }
    plates_.Finish();
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, plates_.id());
    DrawDynamic(dyn_, GL_TRIANGLES);
    glUniform1f(wu_->textMode, 0);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
  }
}

}  // namespace backend
