// The procedural meshes behind engine::MeshKind, built once on the CPU. Sizes follow the
// usual engine primitives: sphere and capsule radius 0.5, cube 1, cylinder and capsule
// height 2, quad 1x1 facing the camera (-z), plane 10x10 on the ground.
#pragma once
#include <cstdint>
#include <vector>

#include "engine/render.h"

namespace backend {

struct MeshVertex {
  float px, py, pz;
  float nx, ny, nz;
  float u, v;
};

struct MeshData {
  std::vector<MeshVertex> vertices;
  std::vector<uint16_t> indices;  // triangles; the renderer draws both sides, normals face out
};

MeshData BuildMesh(engine::MeshKind kind);

// Balls far off are drawn from coarser spheres: at the sizes they show, the silhouette
// stays within about half a pixel of the finest sphere's. Level 0 is BuildMesh(Sphere).
inline constexpr int kSphereLevels = 3;
inline constexpr float kSphereFullDetailPixels = 40;  // on-screen radius for level 0
inline constexpr float kSphereCoarsePixels = 14;      // and for level 1; below it level 2
MeshData BuildSphereLevel(int level);
int SphereLevel(float pixelRadius);

}  // namespace backend
