// The procedural meshes: sizes as the scene data expects them, indices in range and
// normals that face outward (the lighting depends on them).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "backend/sdl/meshes.h"

namespace {

using engine::MeshKind;

TEST(Meshes, EveryKindHasTheDocumentedSizeAndSoundTriangles) {
  struct Case {
    MeshKind kind;
    float sx, sy, sz;  // extent along each axis
    bool closed;       // a convex solid around the origin
  };
  const Case cases[] = {
      {MeshKind::Sphere, 1, 1, 1, true},     {MeshKind::Box, 1, 1, 1, true},   {MeshKind::Cylinder, 1, 2, 1, true},
      {MeshKind::Quad, 1, 1, 0, false},      {MeshKind::Plane, 10, 0, 10, false}, {MeshKind::Capsule, 1, 2, 1, true},
      {MeshKind::Diamond, 1, 0.75f, 1, true}, {MeshKind::Coin, 1, 1, 0.12f, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.kind));
    backend::MeshData m = backend::BuildMesh(c.kind);
    ASSERT_FALSE(m.vertices.empty());
    ASSERT_EQ(m.indices.size() % 3, 0u);
    float lo[3] = {1e9f, 1e9f, 1e9f}, hi[3] = {-1e9f, -1e9f, -1e9f};
    for (const auto& v : m.vertices) {
      const float p[3] = {v.px, v.py, v.pz};
      for (int i = 0; i < 3; ++i) lo[i] = std::min(lo[i], p[i]), hi[i] = std::max(hi[i], p[i]);
      EXPECT_NEAR(std::sqrt(v.nx * v.nx + v.ny * v.ny + v.nz * v.nz), 1.0f, 1e-3f);
      // Outward: away from the centre for solids, toward the camera or the sky for flats.
      float out = c.closed ? v.nx * v.px + v.ny * v.py + v.nz * v.pz : (c.kind == MeshKind::Quad ? -v.nz : v.ny);
      EXPECT_GE(out, -1e-4f) << v.px << "," << v.py << "," << v.pz;
    }
    EXPECT_NEAR(hi[0] - lo[0], c.sx, 0.02f);
    EXPECT_NEAR(hi[1] - lo[1], c.sy, 0.02f);
    EXPECT_NEAR(hi[2] - lo[2], c.sz, 0.02f);
    for (uint16_t i : m.indices) ASSERT_LT(i, m.vertices.size());
    for (size_t t = 0; t < m.indices.size(); t += 3) {
      const auto &a = m.vertices[m.indices[t]], &b = m.vertices[m.indices[t + 1]], &d = m.vertices[m.indices[t + 2]];
      engine::Vector3 e1{b.px - a.px, b.py - a.py, b.pz - a.pz}, e2{d.px - a.px, d.py - a.py, d.pz - a.pz};
      // Pole rows of the lathe collapse to points; every other triangle has an area.
      if (c.kind != MeshKind::Sphere && c.kind != MeshKind::Capsule) {
        EXPECT_GT(engine::Vector3::Cross(e1, e2).magnitude(), 1e-6f) << "triangle " << t / 3;
      }
    }
  }
  EXPECT_TRUE(backend::BuildMesh(MeshKind::None).vertices.empty());
}

}  // namespace

namespace {

// Coarser spheres stand in for the full one far off: the same size and outward normals,
// fewer triangles each level, and the level chosen falls as the ball shrinks on screen.
TEST(Meshes, SphereLevelsAreTheSameBallWithFewerTriangles) {
  size_t previous = SIZE_MAX;
  for (int level = 0; level < backend::kSphereLevels; ++level) {
    SCOPED_TRACE(level);
    backend::MeshData m = backend::BuildSphereLevel(level);
    ASSERT_FALSE(m.indices.empty());
    EXPECT_LT(m.indices.size(), previous);
    previous = m.indices.size();
    float lo = 1e9f, hi = -1e9f;
    for (const auto& v : m.vertices) {
      EXPECT_NEAR(std::sqrt(v.px * v.px + v.py * v.py + v.pz * v.pz), 0.5f, 1e-4f);
      EXPECT_GE(v.nx * v.px + v.ny * v.py + v.nz * v.pz, -1e-4f);
      lo = std::min(lo, v.py), hi = std::max(hi, v.py);
    }
    EXPECT_NEAR(hi - lo, 1.0f, 1e-4f);
    for (uint16_t i : m.indices) ASSERT_LT(i, m.vertices.size());
  }
  EXPECT_EQ(backend::BuildSphereLevel(0).indices.size(), backend::BuildMesh(engine::MeshKind::Sphere).indices.size());
  int last = 0;
  for (float px : {400.0f, 41.0f, 39.0f, 20.0f, 13.0f, 2.0f, 0.0f}) {
    int level = backend::SphereLevel(px);
    EXPECT_GE(level, last) << px;
    last = level;
  }
  EXPECT_EQ(backend::SphereLevel(400), 0);
  EXPECT_EQ(backend::SphereLevel(1), backend::kSphereLevels - 1);
}

}  // namespace
