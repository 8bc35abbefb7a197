// Draws a scene's render data with OpenGL ES 3.0.
//
// A frame: the world's meshes, the sky (a gradient from the camera's background colour),
// 3D texts, trails and particles, with the camera's image effect worked out as they draw;
// the UI canvases on top. It is drawn straight into the window; a renderer that keeps its
// frames (for screenshots) draws into an off-screen picture instead and copies that to
// the window, so the last frame can be read back after the swap.
//
// Each pass has its file: gl_world.cpp (meshes, sky, plates), gl_effects.cpp (trails and
// particles), gl_post.cpp (the image effect's parameters) and gl_ui.cpp (canvases); the
// shaders are in gl_shaders.cpp. What a frame streams (plates, trails, particles, UI quads and mesh
// instances) goes through one StreamBuffer; no GL object is made while drawing, once the
// pictures a screen shows are in their atlases.
//
// The world's vertex shader bends everything ahead of the camera by the global values
// "_UpOrDown" and "_LeftOrRight" (a curve growing with the square of the distance), and the
// fragment shader lights it with one soft directional light, a sky-tinted ambient and fog
// that fades into the sky's horizon colour.
#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "backend/sdl/gl.h"
#include "backend/sdl/stream_buffer.h"
#include "backend/sdl/text.h"
#include "backend/sdl/text_atlas.h"
#include "backend/sdl/textures.h"
#include "engine/math.h"

namespace engine {
class Scene;
class Camera;
class Material;
}  // namespace engine

namespace backend {

// How far ahead the bend reaches: at distance d the world drops by bend * d^2 * kBendScale.
inline constexpr float kBendScale = 0.00035f;

struct RenderStats {
  int drawCalls = 0;
  int meshes = 0;
  int uiItems = 0;
};

class GlRenderer {
 public:
  GlRenderer() = default;
  ~GlRenderer();
  GlRenderer(const GlRenderer&) = delete;
  GlRenderer& operator=(const GlRenderer&) = delete;

  // `keepFrames`: draw into an off-screen picture that stays readable after the swap;
  // `shaderCacheDir`: where linked programs are kept between runs (empty: none).
  bool Init(bool es, bool keepFrames, const std::string& shaderCacheDir, std::string& error);
  void Resize(int width, int height);  // drawable pixels
  void Render(engine::Scene& scene);
  // Copies a kept frame to the window's framebuffer (before the swap).
  void Present();
  // The last frame, top row first, 4 bytes a pixel (RGBA); only when frames are kept.
  bool ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height);
  bool keepsFrames() const { return keepFrames_; }
  const RenderStats& stats() const { return stats_; }
  const std::string& fontError() const { return fontError_; }

 private:
  struct Target {
    GLuint fbo = 0, color = 0, depth = 0;  // renderbuffers
  };
  // The camera's luminosity effect as the world's and the sky's shaders apply it.
  struct Effect {
    float brightness = 1;
    float haze = 0;  // how far toward hazeColor at the haze's end (0: none)
    float hazeStart = 0, hazeInvLength = 0;
    engine::Color hazeColor{};
  };
  struct MeshBuffers {
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLsizei count = 0;
  };
  struct DynVertex {
    float px, py, pz, nx, ny, nz, u, v, r, g, b, a;
  };
  struct MeshDraw;
  // One drawn copy of a mesh: its model matrix and normal matrix, by columns.
  struct Instance {
    float model[16];
    float normal[9];
  };
  static constexpr GLuint kModelAttribute = 4;   // four columns
  static constexpr GLuint kNormalAttribute = 8;  // three columns

  void MakeTarget(Target& t);
  void FreeTarget(Target& t);
  void DrawSky(const engine::Camera& cam);
  void DrawWorld(engine::Scene& scene, const engine::Camera& cam);
  void DrawTrails(const engine::Camera& cam);
  void DrawParticles(const engine::Camera& cam);
  void TakeEffects(const engine::Camera* cam);
  // Gathers the frame's UI and puts its pictures and texts into their atlases; true when
  // an opaque picture covers the whole screen.
  bool PrepareUI();
  void DrawUI();
  void UseWorldProgram(const GlProgram& p, const engine::Camera& cam);
  void SetMaterial(const engine::Material* m, engine::Color tint, bool forceUnlit);
  void DrawDynamic(const std::vector<DynVertex>& verts, GLenum mode);
  // The picture and colour of the next quads: a sprite (or a texture), or a UI text.
  void UiUse(const GlTexture& texture, engine::Color color);
  void UiUseText(const AtlasPlace& place, engine::Color color);
  void UiFlush();
  void UiQuad(float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1, float fill = 1);
  static constexpr int kUiFloats = 12;  // a UI vertex

  bool es_ = true;
  bool keepFrames_ = false;
  bool drawn_ = false;  // a frame has been drawn into kept_
  int width_ = 0, height_ = 0;
  Target kept_;  // the off-screen picture, when frames are kept
  Effect effect_;
  GlProgram opaque_, blended_, sky_, ui_;
  WorldUniforms opaqueU_{}, blendedU_{};
  SkyUniforms skyU_{};
  UiUniforms uiU_{};
  const WorldUniforms* wu_ = &opaqueU_;  // the uniforms of the world program in use
  // One per engine::MeshKind, then the coarser spheres (levels 1 and 2).
  static constexpr int kSphereLevel1 = 9;
  MeshBuffers meshes_[kSphereLevel1 + 2];
  GLuint dynVao_ = 0, uiVao_ = 0, skyVao_ = 0, skyVbo_ = 0;
  GLsizei skyVertices_ = 0;
  StreamBuffer stream_;
  TextureCache textures_;
  TextCache text_;
  TextAtlas plates_;         // the world's name and rank plates
  TextAtlas uiText_{false};  // the UI's texts
  std::string fontError_;
  RenderStats stats_;
  int frame_ = 0;
  std::vector<DynVertex> dyn_;
  std::vector<Instance> instances_;
  std::vector<std::pair<const engine::Material*, int>> groupOf_;  // material and mesh of each group
  engine::Vector3 camPos_{};
  engine::Color fogColor_{};
  float uiRotCos_ = 1, uiRotSin_ = 0;  // the UI item being drawn turns about uiPivot_
  engine::Vector2 uiPivot_{};
  std::vector<float> uiBatch_;  // quads waiting to be drawn with uiBatchTex_
  GLuint uiBatchTex_ = 0;
  engine::Color uiColor_{};
  float uiMode_ = 0;  // 0 a sprite, 1 a text
  float uiRect_[4] = {0, 0, 1, 1};
};

}  // namespace backend
