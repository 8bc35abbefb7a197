/*
 * Generates the vertices and 16-bit triangle indices of the primitive shapes on the CPU. BuildMesh
 * picks a shape function by kind; that function fills a local Builder and hands back its MeshData,
 * so no state is shared between calls. Round shapes sweep a profile through Lathe, while
 * flat-faced ones place their own corners, repeated wherever the normal changes. Triangles are
 * wound so that the cross product of their first two edges points the same way as the normals. For
 * spheres, SphereLevel turns an on-screen radius into a level and BuildSphereLevel makes the mesh
 * for it.
 */
#include "backend/sdl/meshes.h"

#include <cmath>
#include <utility>

namespace backend {

namespace {
constexpr float kPi = 3.14159265358979f;

struct Builder {
  MeshData m;
  // Returns the new vertex's index for use in Tri and Quad. The index is 16 bits wide, so a mesh
  // must stay within 65536 vertices; the finest sphere has 19 x 29 = 551.
  uint16_t Add(float px, float py, float pz, float nx, float ny, float nz, float u, float v) {
    m.vertices.push_back({px, py, pz, nx, ny, nz, u, v});
    return static_cast<uint16_t>(m.vertices.size() - 1);
  }
  void Tri(uint16_t a, uint16_t b, uint16_t c) { m.indices.insert(m.indices.end(), {a, b, c}); }
  void Quad(uint16_t a, uint16_t b, uint16_t c, uint16_t d) {  // a b c d around the face
    Tri(a, b, c);
    Tri(a, c, d);
  }
  // A flat-shaded triangle whose normal faces away from the mesh centre (convex shapes).
  void FlatTri(engine::Vector3 a, engine::Vector3 b, engine::Vector3 c) {
    engine::Vector3 n = engine::Vector3::Cross(b - a, c - a).normalized();
    // The sum a + b + c is three times the triangle's centre, and only its sign against n matters.
    // The test holds only if the origin lies inside the shape. Swapping b and c along with the
    // normal keeps the winding in step with it.
    if (engine::Vector3::Dot(n, a + b + c) < 0) {
      n = -n;
      std::swap(b, c);
    }
    uint16_t i = Add(a.x, a.y, a.z, n.x, n.y, n.z, 0.5f + a.x, 0.5f + a.y);
    uint16_t j = Add(b.x, b.y, b.z, n.x, n.y, n.z, 0.5f + b.x, 0.5f + b.y);
    uint16_t k = Add(c.x, c.y, c.z, n.x, n.y, n.z, 0.5f + c.x, 0.5f + c.y);
    Tri(i, j, k);
  }
};

// Rings of a surface of revolution about y: (radius, y) at each ring, normals given.
void Lathe(Builder& b, const std::vector<engine::Vector2>& profile, const std::vector<engine::Vector2>& normals,
           int segments) {
  // Indices count from here, so a lathe can be added to a builder that already holds vertices.
  uint16_t base = static_cast<uint16_t>(b.m.vertices.size());
  int rings = static_cast<int>(profile.size());
  for (int r = 0; r < rings; ++r) {
    // The last column repeats the first one's positions with u = 1 instead of 0; sharing them
    // would squeeze the whole texture backwards into the last segment.
    for (int s = 0; s <= segments; ++s) {
      float a = 2 * kPi * static_cast<float>(s) / static_cast<float>(segments);
      float ca = std::cos(a), sa = std::sin(a);
      auto p = profile[static_cast<size_t>(r)];
      auto n = normals[static_cast<size_t>(r)];
      // v follows the ring's number, not its height, and needs at least two rings or it divides by
      // zero.
      b.Add(p.x * ca, p.y, p.x * sa, n.x * ca, n.y, n.x * sa, static_cast<float>(s) / static_cast<float>(segments),
            static_cast<float>(r) / static_cast<float>(rings - 1));
    }
  }
  int stride = segments + 1;
  for (int r = 0; r + 1 < rings; ++r)
    for (int s = 0; s < segments; ++s) {
      auto i0 = static_cast<uint16_t>(base + r * stride + s), i1 = static_cast<uint16_t>(i0 + 1);
      auto j0 = static_cast<uint16_t>(i0 + stride), j1 = static_cast<uint16_t>(j0 + 1);
      // This order faces outwards only when the profile runs from bottom to top. At a pole, where
      // the radius is 0, one triangle of each quad collapses to a line and covers nothing.
      b.Quad(i0, j0, j1, i1);
    }
}

// A flat disc at height y facing up (+1) or down (-1).
void Cap(Builder& b, float radius, float y, float facing, int segments) {
  uint16_t centre = b.Add(0, y, 0, 0, facing, 0, 0.5f, 0.5f);
  uint16_t first = static_cast<uint16_t>(b.m.vertices.size());
  for (int s = 0; s <= segments; ++s) {
    float a = 2 * kPi * static_cast<float>(s) / static_cast<float>(segments);
    b.Add(radius * std::cos(a), y, radius * std::sin(a), 0, facing, 0, 0.5f + 0.5f * std::cos(a), 0.5f + 0.5f * std::sin(a));
  }
  for (int s = 0; s < segments; ++s) {
    auto i = static_cast<uint16_t>(first + s);
    // The angle runs from +x towards +z, which seen from above is clockwise in this winding, so
    // the upward cap takes its rim points in reverse.
    if (facing > 0)
      b.Tri(centre, static_cast<uint16_t>(i + 1), i);
    else
      b.Tri(centre, i, static_cast<uint16_t>(i + 1));
  }
}

// 18 rings of 28 near the camera: round at phone sizes with the light worked out per
// vertex. Farther balls use the coarser levels of detail.
MeshData Sphere(int rings, int segments) {
  Builder b;
  std::vector<engine::Vector2> prof, norm;
  for (int r = 0; r <= rings; ++r) {
    float t = kPi * static_cast<float>(r) / rings;  // from the bottom pole up
    float y = -std::cos(t), rad = std::sin(t);
    prof.push_back({0.5f * rad, 0.5f * y});
    norm.push_back({rad, y});
  }
  Lathe(b, prof, norm, segments);
  return b.m;
}

// Two quarter-circle profiles of 11 rings each, from y = -1 up to y = 1. No ring is added for the
// straight side: the lathe joins the lower half's last ring (0.5, -0.5) to the upper half's first
// (0.5, 0.5), both with level normals.
MeshData Capsule() {
  Builder b;
  std::vector<engine::Vector2> prof, norm;
  const int half = 10;
  for (int r = 0; r <= half; ++r) {
    float t = 0.5f * kPi * static_cast<float>(r) / half;
    prof.push_back({0.5f * std::sin(t), -0.5f - 0.5f * std::cos(t)});
    norm.push_back({std::sin(t), -std::cos(t)});
  }
  for (int r = 0; r <= half; ++r) {
    float t = 0.5f * kPi * static_cast<float>(r) / half;
    prof.push_back({0.5f * std::cos(t), 0.5f + 0.5f * std::sin(t)});
    norm.push_back({std::cos(t), std::sin(t)});
  }
  Lathe(b, prof, norm, 28);
  return b.m;
}

// The caps bring their own rim vertices rather than sharing the side's, so the light breaks
// sharply at the edge.
MeshData Cylinder(float radius, float halfHeight, int segments) {
  Builder b;
  Lathe(b, {{radius, -halfHeight}, {radius, halfHeight}}, {{1, 0}, {1, 0}}, segments);
  Cap(b, radius, halfHeight, 1, segments);
  Cap(b, radius, -halfHeight, -1, segments);
  return b.m;
}

MeshData Box() {
  Builder b;
  // Each face: its normal and the two axes spanning it.
  struct Face {
    engine::Vector3 n, u, v;
  };
  const Face faces[] = {{{1, 0, 0}, {0, 0, 1}, {0, 1, 0}},  {{-1, 0, 0}, {0, 0, -1}, {0, 1, 0}},
                        {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}},  {{0, -1, 0}, {1, 0, 0}, {0, 0, -1}},
                        {{0, 0, 1}, {-1, 0, 0}, {0, 1, 0}}, {{0, 0, -1}, {1, 0, 0}, {0, 1, 0}}};
  for (const Face& f : faces) {
    engine::Vector3 u = f.u, v = f.v;
    // Makes u x v point along n, so the corner order below winds outwards. For the +x face,
    // (0,0,1) x (0,1,0) gives (-1,0,0), so u becomes (0,0,-1).
    if (engine::Vector3::Dot(engine::Vector3::Cross(u, v), f.n) < 0) u = -u;
    uint16_t i[4];
    const float cu[4] = {-0.5f, 0.5f, 0.5f, -0.5f}, cv[4] = {-0.5f, -0.5f, 0.5f, 0.5f};
    for (int k = 0; k < 4; ++k) {
      engine::Vector3 p = f.n * 0.5f + u * cu[k] + v * cv[k];
      i[k] = b.Add(p.x, p.y, p.z, f.n.x, f.n.y, f.n.z, cu[k] + 0.5f, cv[k] + 0.5f);
    }
    b.Quad(i[0], i[1], i[2], i[3]);
  }
  return b.m;
}

MeshData Quad() {
  Builder b;
  uint16_t a = b.Add(-0.5f, -0.5f, 0, 0, 0, -1, 0, 0);
  uint16_t c = b.Add(0.5f, -0.5f, 0, 0, 0, -1, 1, 0);
  uint16_t d = b.Add(0.5f, 0.5f, 0, 0, 0, -1, 1, 1);
  uint16_t e = b.Add(-0.5f, 0.5f, 0, 0, 0, -1, 0, 1);
  // Left side up first, then across: this winds the quad towards -z, matching its normals.
  b.Quad(a, e, d, c);
  return b.m;
}

MeshData Plane() {
  Builder b;
  const int n = 10;
  for (int j = 0; j <= n; ++j)
    for (int i = 0; i <= n; ++i) {
      float u = static_cast<float>(i) / n, v = static_cast<float>(j) / n;
      b.Add(-5 + 10 * u, 0, -5 + 10 * v, 0, 1, 0, u, v);
    }
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < n; ++i) {
      // Rows are n + 1 = 11 vertices long, so a + n + 1 is the same column one row further along
      // z.
      auto a = static_cast<uint16_t>(j * (n + 1) + i);
      b.Quad(a, static_cast<uint16_t>(a + n + 1), static_cast<uint16_t>(a + n + 2), static_cast<uint16_t>(a + 1));
    }
  return b.m;
}

// A cut gem: a crown of facets up to a flat table, and a pointed pavilion below.
MeshData Diamond() {
  Builder b;
  const int sides = 8;
  const float girdle = 0.5f, table = 0.28f, crownY = 0.2f, tipY = -0.55f;
  // The twist is a fraction of a side: 0.5 turns the table's corners by 22.5 degrees, midway
  // between the girdle's.
  auto ring = [&](float r, float y, int s, float twist) {
    float a = 2 * kPi * (static_cast<float>(s) + twist) / sides;
    return engine::Vector3{r * std::cos(a), y, r * std::sin(a)};
  };
  for (int s = 0; s < sides; ++s) {
    engine::Vector3 g0 = ring(girdle, 0, s, 0), g1 = ring(girdle, 0, s + 1, 0);
    // At s = 0 this asks for corner -1, which is the same point as corner 7 because the angle
    // simply wraps.
    engine::Vector3 t0 = ring(table, crownY, s, 0.5f), tPrev = ring(table, crownY, s - 1, 0.5f);
    b.FlatTri(g0, g1, t0);                          // crown star facet
    b.FlatTri(g0, t0, tPrev);                       // crown kite between stars
    b.FlatTri({0, crownY, 0}, t0, tPrev);           // table
    b.FlatTri(g0, g1, {0, tipY, 0});                // pavilion
  }
  return b.m;
}

}  // namespace

MeshData BuildSphereLevel(int level) {
  switch (level) {
    case 0: return Sphere(18, 28);
    case 1: return Sphere(12, 18);
    default: return Sphere(8, 12);
  }
}

int SphereLevel(float pixelRadius) {
  if (pixelRadius >= kSphereFullDetailPixels) return 0;
  return pixelRadius >= kSphereCoarsePixels ? 1 : 2;
}

MeshData BuildMesh(engine::MeshKind kind) {
  switch (kind) {
    case engine::MeshKind::Sphere: return Sphere(18, 28);
    case engine::MeshKind::Box: return Box();
    case engine::MeshKind::Cylinder: return Cylinder(0.5f, 1.0f, 32);
    case engine::MeshKind::Quad: return Quad();
    case engine::MeshKind::Plane: return Plane();
    case engine::MeshKind::Capsule: return Capsule();
    case engine::MeshKind::Diamond: return Diamond();
    case engine::MeshKind::Coin: {
      // A disc standing up, facing the runner: the lathe axis turned from y onto z.
      MeshData m = Cylinder(0.5f, 0.06f, 28);
      // A quarter turn about x, (x, y, z) to (x, -z, y), for positions and normals alike. Being a
      // rotation and not a mirroring, it leaves the winding valid. The old y is saved first
      // because py is overwritten before pz needs it.
      for (auto& v : m.vertices) {
        float y = v.py, ny = v.ny;
        v.py = -v.pz;
        v.pz = y;
        v.ny = -v.nz;
        v.nz = ny;
      }
      return m;
    }
    case engine::MeshKind::None: break;
  }
  // None ends up here with an empty mesh.
  return {};
}

}  // namespace backend
