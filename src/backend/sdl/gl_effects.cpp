// The effects pass: trails behind moving things and particles, blended over the world.
#include <algorithm>
#include <vector>

#include "backend/sdl/gl_renderer.h"
#include "engine/game_object.h"
#include "engine/render.h"

namespace backend {

using engine::Color;
using engine::Vector3;

namespace {

Vector3 Normalized(Vector3 v) { return v.normalized(); }

}  // namespace

// Each trail becomes one triangle strip: every point is widened to a left and a right vertex,
// turned to face the camera. Position, width and colour run from the tail to the object's present
// place.
void GlRenderer::DrawTrails(const engine::Camera& cam) {
  auto& trails = engine::RenderRegistry::Get().trails;
  if (trails.empty()) return;
  UseWorldProgram(blended_, cam);
  glEnable(GL_DEPTH_TEST);
  glEnable(GL_BLEND);
  // Alpha has its own factors so that coverage adds up: 0.5 drawn over 0.5 gives 0.75.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  // Depth is tested but not written: the world hides trails, yet they do not cut holes into each
  // other.
  glDepthMask(GL_FALSE);
  static std::vector<Vector3> pts;
  for (const engine::TrailRenderer* t : trails) {
    if (!t->enabled || !t->gameObject().activeInHierarchy()) continue;
    pts.clear();
    for (size_t i = 0; i < t->pointCount(); ++i) pts.push_back(t->point(i).position);
    Vector3 head = t->transform().position();
    // The head is added only when over 0.001 units from the last point; a shorter segment would
    // give hardly any direction for the cross product.
    if (pts.empty() || (pts.back() - head).sqrMagnitude() > 1e-6f) pts.push_back(head);
    // This also keeps the divisor n - 1 below from being zero.
    if (pts.size() < 2) continue;
    dyn_.clear();
    size_t n = pts.size();
    for (size_t i = 0; i < n; ++i) {
      float s = static_cast<float>(i) / static_cast<float>(n - 1);  // 0 at the tail, 1 at the head
      // The last point has no successor and takes the direction of the segment before it.
      Vector3 dir = i + 1 < n ? pts[i + 1] - pts[i] : pts[i] - pts[i - 1];
      Vector3 toCam = camPos_ - pts[i];
      Vector3 side = Normalized(Vector3::Cross(dir, toCam));
      // Half the width, for each side: from endWidth 0 to startWidth 0.4, the middle (s = 0.5)
      // gets 0.1.
      float w = (t->endWidth + (t->startWidth - t->endWidth) * s) * 0.5f;
      Color c = Color::Lerp(t->endColor, t->startColor, s);
      Vector3 l = pts[i] - side * w, r = pts[i] + side * w;
      dyn_.push_back({l.x, l.y, l.z, 0, 1, 0, s, 0, c.r, c.g, c.b, c.a});
      dyn_.push_back({r.x, r.y, r.z, 0, 1, 0, s, 1, c.r, c.g, c.b, c.a});
    }
    SetMaterial(t->sharedMaterial.get(), Color::white(), true);
    DrawDynamic(dyn_, GL_TRIANGLE_STRIP);
  }
  glDisable(GL_BLEND);
  glDepthMask(GL_TRUE);
}

void GlRenderer::DrawParticles(const engine::Camera& cam) {
  auto& systems = engine::RenderRegistry::Get().particles;
  if (systems.empty()) return;
  // All quads share the camera's axes, so they lie parallel to the picture plane.
  Vector3 right = cam.transform().right(), up = cam.transform().up();
  UseWorldProgram(blended_, cam);
  glEnable(GL_DEPTH_TEST);
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glDepthMask(GL_FALSE);
  for (const engine::ParticleSystem* ps : systems) {
    if (ps->particleCount() == 0 || !ps->gameObject().activeInHierarchy()) continue;
    dyn_.clear();
    for (size_t i = 0; i < ps->particleCount(); ++i) {
      const auto& p = ps->particle(i);
      // A particle without a lifetime counts as finished: fade is 0 and it is drawn fully
      // transparent.
      float life = p.lifetime > 0 ? p.age / p.lifetime : 1;
      float fade = 1 - life;
      float h = p.size * (0.6f + 0.4f * fade) * 0.5f;
      Color c = p.color;
      // Opaque for the first half of life, then fading out: at life 0.75 fade is 0.25, so alpha is
      // halved while the size is at 70 percent.
      c.a *= std::min(1.0f, fade * 2.0f);
      Vector3 r = right * h, u = up * h;
      Vector3 a = p.position - r - u, b = p.position + r - u, d = p.position + r + u, e = p.position - r + u;
      auto V = [&](Vector3 q, float uu, float vv) { dyn_.push_back({q.x, q.y, q.z, 0, 0, -1, uu, vv, c.r, c.g, c.b, c.a}); };
      // Two triangles sharing the diagonal a-d; separate triangles let all quads go out in one
      // draw.
      V(a, 0, 1), V(b, 1, 1), V(d, 1, 0), V(a, 0, 1), V(d, 1, 0), V(e, 0, 0);
    }
    const engine::Material* m = ps->sharedMaterial.get();
    SetMaterial(m, Color::white(), true);
    // Without a texture the shader's round switch is turned on; a missing material counts as
    // untextured.
    glUniform1f(wu_->round, (!m || m->mainTexture.empty()) ? 1.0f : 0.0f);
    DrawDynamic(dyn_, GL_TRIANGLES);
  }
  // Uniforms keep their value in the program, so later draws with it would inherit the switch.
  glUniform1f(wu_->round, 0);
  glDisable(GL_BLEND);
  // The depth mask also governs glClear; left off, the depth buffer could not be cleared.
  glDepthMask(GL_TRUE);
}

}  // namespace backend
