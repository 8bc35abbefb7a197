/*
 * Owns the GL objects and runs the frame that the separate passes fill in. Init builds programs,
 * meshes and vertex arrays once, with a GL context current; Resize then sets the picture's size,
 * and Render may follow. Within a frame the effect, camera position and fog colour are worked out
 * first, because UseWorldProgram hands them to the shaders, and SetMaterial then writes to the
 * program that call chose. Streamed vertices go through stream_ between its BeginFrame and
 * EndFrame. When frames are kept, Present and ReadPixels take them from kept_.
 */
#include "backend/sdl/gl_renderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "backend/sdl/gl_passes.h"
#include "backend/sdl/gl_shaders.h"
#include "backend/sdl/meshes.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/render.h"
#include "engine/scene.h"

namespace backend {

using engine::Color;
using engine::Vector3;

namespace {

// What one frame may stream: far more than a run's busiest frame needs (about 150 KiB).
constexpr size_t kStreamSectionBytes = size_t{2} << 20;
// The first frame's (see StreamBuffer).
constexpr size_t kFirstStreamSectionBytes = size_t{64} << 10;

}  // namespace

// Needs the GL context still current. Names start at 0 and are deleted where set, so a renderer
// whose Init stopped at a shader can be destroyed too.
GlRenderer::~GlRenderer() {
  FreeTarget(kept_);
  textures_.Clear();
  for (auto& m : meshes_) {
    if (m.vbo) glDeleteBuffers(1, &m.vbo);
    if (m.ibo) glDeleteBuffers(1, &m.ibo);
    if (m.vao) glDeleteVertexArrays(1, &m.vao);
  }
  for (GLuint* a : {&dynVao_, &uiVao_, &skyVao_})
    if (*a) glDeleteVertexArrays(1, a);
  if (skyVbo_) glDeleteBuffers(1, &skyVbo_);
  for (GlProgram* p : {&opaque_, &blended_, &sky_, &ui_})
    if (p->id) glDeleteProgram(p->id);
}

bool GlRenderer::Init(bool es, bool keepFrames, const std::string& shaderCacheDir, std::string& error) {
  es_ = es;
  keepFrames_ = keepFrames;
  // to_string writes six decimals, so 0.00035 reaches the shader as 0.000350; a scale below
  // 0.0000005 would arrive as zero and switch the bend off.
  std::string bend = "#define BEND_SCALE " + std::to_string(kBendScale) + "\n";
  std::string worldVS = bend + shaders::kWorldVS;
  std::string blendedFS = std::string("#define BLENDED 1\n") + shaders::kWorldFS;
  const std::string& cache = shaderCacheDir;
  if (!BuildProgram(es, worldVS.c_str(), shaders::kWorldFS, opaque_, error, cache) ||
      !BuildProgram(es, worldVS.c_str(), blendedFS.c_str(), blended_, error, cache) ||
      !BuildProgram(es, shaders::kSkyVS, shaders::kSkyFS, sky_, error, cache) ||
      !BuildProgram(es, shaders::kUiVS, shaders::kUiFS, ui_, error, cache)) {
    error = "shader: " + error;
    return false;
  }
  opaqueU_.Resolve(opaque_);
  blendedU_.Resolve(blended_);
  skyU_.Resolve(sky_);
  uiU_.Resolve(ui_);
  glUseProgram(ui_.id);
  glUniform1i(uiU_.tex, 0);
  glUniform1i(uiU_.text, 1);
  // Must come before the vertex arrays below: glVertexAttribPointer records the buffer bound at
  // that moment, and they take stream_.id().
  stream_.Init(kStreamSectionBytes, kFirstStreamSectionBytes);
  // What draws without per-instance arrays (plates, trails, particles) is placed as is.
  for (GLuint c = 0; c < 4; ++c) glVertexAttrib4f(kModelAttribute + c, c == 0, c == 1, c == 2, c == 3);
  // The constants form identity columns: column 1 of the normal matrix is (0, 1, 0). They apply
  // where a vertex array leaves attributes 4 to 10 disabled, as dynVao_ does.
  for (GLuint c = 0; c < 3; ++c) glVertexAttrib3f(kNormalAttribute + c, c == 0, c == 1, c == 2);
  // Static meshes.
  for (int k = 1; k < kSphereLevel1 + 2; ++k) {
    // Slots 1 to 8 are mesh kinds; slots 9 and 10 hold sphere levels 1 and 2, as 9 - 9 + 1 = 1.
    // Slot 0 stays without buffers.
    MeshData d = k < kSphereLevel1 ? BuildMesh(static_cast<engine::MeshKind>(k)) : BuildSphereLevel(k - kSphereLevel1 + 1);
    MeshBuffers& b = meshes_[k];
    glGenVertexArrays(1, &b.vao);
    glBindVertexArray(b.vao);
    glGenBuffers(1, &b.vbo);
    glBindBuffer(GL_ARRAY_BUFFER, b.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(d.vertices.size() * sizeof(MeshVertex)), d.vertices.data(),
                 GL_STATIC_DRAW);
    glGenBuffers(1, &b.ibo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, b.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(d.indices.size() * sizeof(uint16_t)), d.indices.data(),
                 GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), reinterpret_cast<void*>(0));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), reinterpret_cast<void*>(12));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), reinterpret_cast<void*>(24));
    glDisableVertexAttribArray(3);
    // The instances' matrices come from the streamed buffer, set for each draw.
    glBindBuffer(GL_ARRAY_BUFFER, stream_.id());
    for (GLuint a = kModelAttribute; a < kNormalAttribute + 3; ++a) {
      glEnableVertexAttribArray(a);
      glVertexAttribPointer(a, a < kNormalAttribute ? 4 : 3, GL_FLOAT, GL_FALSE, sizeof(Instance), nullptr);
      // The divisor of 1 moves on to the next Instance once per copy instead of once per vertex.
      glVertexAttribDivisor(a, 1);
    }
    b.count = static_cast<GLsizei>(d.indices.size());
  }
  // Streamed geometry (trails, particles, 3D text).
  glGenVertexArrays(1, &dynVao_);
  glBindVertexArray(dynVao_);
  glBindBuffer(GL_ARRAY_BUFFER, stream_.id());
  for (GLuint i = 0; i < 4; ++i) glEnableVertexAttribArray(i);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(DynVertex), reinterpret_cast<void*>(0));
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(DynVertex), reinterpret_cast<void*>(12));
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(DynVertex), reinterpret_cast<void*>(24));
  glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, sizeof(DynVertex), reinterpret_cast<void*>(32));
  // The sky grid: clip-space points, rows of triangle pairs. 6x24 cells: the gradient
  // between its vertices is within two colour levels of a grid four times finer, and
  // llvmpipe works out vertex shaders on the game's own thread.
  glGenVertexArrays(1, &skyVao_);
  glBindVertexArray(skyVao_);
  glGenBuffers(1, &skyVbo_);
  glBindBuffer(GL_ARRAY_BUFFER, skyVbo_);
  std::vector<float> grid;
  const int gx = 6, gy = 24;
  for (int j = 0; j < gy; ++j)
    for (int i = 0; i < gx; ++i) {
      float x0 = -1 + 2.0f * static_cast<float>(i) / gx, x1 = -1 + 2.0f * static_cast<float>(i + 1) / gx;
      float y0 = -1 + 2.0f * static_cast<float>(j) / gy, y1 = -1 + 2.0f * static_cast<float>(j + 1) / gy;
      grid.insert(grid.end(), {x0, y0, 0, x1, y0, 0, x1, y1, 0, x0, y0, 0, x1, y1, 0, x0, y1, 0});
    }
  skyVertices_ = static_cast<GLsizei>(grid.size() / 3);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(grid.size() * sizeof(float)), grid.data(), GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 12, nullptr);
  // UI quads: x, y, what the picture is; u, v in the atlas; u, v of the picture and the
  // radial fill; r, g, b, a.
  glGenVertexArrays(1, &uiVao_);
  glBindVertexArray(uiVao_);
  glBindBuffer(GL_ARRAY_BUFFER, stream_.id());
  for (GLuint a = 0; a < 4; ++a) glEnableVertexAttribArray(a);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, kUiFloats * sizeof(float), nullptr);
  // Attribute 2 comes before attribute 1 in the vertex: the atlas place at byte 12, then the
  // picture's own place and fill at byte 20. UiQuad's order of floats and UiFlush's pointers must
  // agree with this.
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, kUiFloats * sizeof(float), reinterpret_cast<void*>(12));
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, kUiFloats * sizeof(float), reinterpret_cast<void*>(20));
  glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, kUiFloats * sizeof(float), reinterpret_cast<void*>(32));
  glBindVertexArray(0);

  if (!text_.Open(fontError_)) engine::Debug::LogWarning("texts will not show: " + fontError_);
  return true;
}

// Fills t with new names without freeing old ones, so run FreeTarget first. Takes its size from
// width_ and height_, and leaves the new framebuffer bound. An incomplete framebuffer is logged,
// not returned as a failure.
void GlRenderer::MakeTarget(Target& t) {
  glGenFramebuffers(1, &t.fbo);
  glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
  glGenRenderbuffers(1, &t.color);
  glBindRenderbuffer(GL_RENDERBUFFER, t.color);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width_, height_);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, t.color);
  glGenRenderbuffers(1, &t.depth);
  glBindRenderbuffer(GL_RENDERBUFFER, t.depth);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width_, height_);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, t.depth);
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
    engine::Debug::LogError("the off-screen picture could not be set up");
}

void GlRenderer::FreeTarget(Target& t) {
  if (t.fbo) glDeleteFramebuffers(1, &t.fbo);
  if (t.color) glDeleteRenderbuffers(1, &t.color);
  if (t.depth) glDeleteRenderbuffers(1, &t.depth);
  t = {};
}

// Call it after Init, which sets keepFrames_. The floor of 1 keeps the aspect ratio in
// UseWorldProgram from dividing by zero when a window reports 0 x 0. An unchanged size returns
// early and so preserves the kept frame.
void GlRenderer::Resize(int width, int height) {
  width = std::max(1, width);
  height = std::max(1, height);
  if (width == width_ && height == height_) return;
  width_ = width;
  height_ = height;
  if (!keepFrames_) return;  // the window's own framebuffer follows the window
  FreeTarget(kept_);
  MakeTarget(kept_);
  // The new storage holds no picture yet, so ReadPixels refuses until the next Render.
  drawn_ = false;
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void GlRenderer::Render(engine::Scene& scene) {
  ++frame_;
  stream_.BeginFrame();
  stats_ = {};
  engine::Screen::width = width_;
  engine::Screen::height = height_;
  engine::Camera* cam = engine::Camera::main();

  glBindFramebuffer(GL_FRAMEBUFFER, keepFrames_ ? kept_.fbo : 0);
  glViewport(0, 0, width_, height_);
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  // glClear obeys the depth mask: if a pass left depth writes off, the clear below would keep the
  // last frame's depths.
  glDepthMask(GL_TRUE);
  // Comes before the clear colour, which needs effect_.brightness, and before the passes that send
  // effect_ to their shaders.
  TakeEffects(cam);
  Color bg = cam ? cam->backgroundColor : Color::FromBytes(110, 190, 245);
  float k = effect_.brightness;
  glClearColor(bg.r * k, bg.g * k, bg.b * k, 1);
  // Runs ahead of the frame's draws, and its result decides both what is cleared and whether the
  // world is drawn.
  bool uiCoversScreen = PrepareUI();
  // Under a camera the world's pass draws the sky over every pixel its opaque meshes leave
  // (a full-screen grid at the far plane), so the colour is not cleared first: on a
  // software rasteriser that is a fill of the whole picture each frame.
  bool skyFills = cam && !uiCoversScreen;
  glClear((skyFills ? 0 : GL_COLOR_BUFFER_BIT) | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
  if (cam) {
    camPos_ = cam->transform().position();
    fogColor_ = Horizon(engine::RenderSettings::fog ? engine::RenderSettings::fogColor : bg);
    if (!uiCoversScreen) DrawWorld(scene, *cam);
    DrawTrails(*cam);
    DrawParticles(*cam);
  }
  // UI quads lie at one fixed depth, so a test against the world's depths could hide them; their
  // order alone decides what is on top.
  glDisable(GL_DEPTH_TEST);
  DrawUI();
  drawn_ = keepFrames_;
  stream_.EndFrame();
  glBindVertexArray(0);
}

// Tells the two world programs apart by address, so p has to be the member opaque_ or blended_
// itself, not a copy. Besides the camera's uniforms it sets wu_, which SetMaterial relies on.
void GlRenderer::UseWorldProgram(const GlProgram& p, const engine::Camera& cam) {
  const WorldUniforms& u = &p == &opaque_ ? opaqueU_ : blendedU_;
  wu_ = &u;
  float aspect = static_cast<float>(width_) / static_cast<float>(height_);
  engine::Matrix4x4 vp = cam.ProjectionMatrix(aspect) * cam.ViewMatrix();
  Vector3 fwd = cam.transform().forward();
  glUseProgram(p.id);
  glUniformMatrix4fv(u.viewProj, 1, GL_FALSE, vp.m);
  glUniform3f(u.camPos, camPos_.x, camPos_.y, camPos_.z);
  glUniform3f(u.camFwd, fwd.x, fwd.y, fwd.z);
  glUniform2f(u.bend, engine::Shader::GetGlobalFloat("_UpOrDown"), engine::Shader::GetGlobalFloat("_LeftOrRight"));
  glUniform3f(u.lightDir, kLightDir.x, kLightDir.y, kLightDir.z);
  glUniform3f(u.lightColor, 0.86f, 0.83f, 0.78f);
  Color amb = engine::RenderSettings::ambientLight;
  glUniform3f(u.ambient, amb.r, amb.g, amb.b);
  Color sky = cam.backgroundColor;
  // Lifts dark skies and tones down bright ones: a channel of 0 gives 0.25, one of 1 gives 0.85.
  glUniform3f(u.skyColor, sky.r * 0.6f + 0.25f, sky.g * 0.6f + 0.25f, sky.b * 0.6f + 0.25f);
  glUniform3f(u.fogColor, fogColor_.r, fogColor_.g, fogColor_.b);
  glUniform3f(u.fogRange, engine::RenderSettings::fogStartDistance, engine::RenderSettings::fogEndDistance,
              engine::RenderSettings::fog ? 1.0f : 0.0f);
  glUniform1i(u.tex, 0);
  // Back to plain drawing; a pass that wants round particles or text must set these after this
  // call.
  glUniform1f(u.round, 0);
  glUniform1f(u.textMode, 0);
  glUniform4f(u.haze, effect_.hazeStart, effect_.hazeInvLength, effect_.haze, effect_.brightness);
  glUniform3f(u.hazeColor, effect_.hazeColor.r, effect_.hazeColor.g, effect_.hazeColor.b);
}

// Call after UseWorldProgram: glUniform writes to the program in use, and wu_ must hold that
// program's locations. A null material means white times the tint, lit unless forced otherwise,
// with no emission and unscaled texture coordinates.
void GlRenderer::SetMaterial(const engine::Material* m, Color tint, bool forceUnlit) {
  Color c = m ? m->color : Color::white();
  c = {c.r * tint.r, c.g * tint.g, c.b * tint.b, c.a * tint.a};
  glUniform4f(wu_->color, c.r, c.g, c.b, c.a);
  glUniform1f(wu_->unlit, (forceUnlit || (m && m->unlit)) ? 1.0f : 0.0f);
  glUniform1f(wu_->emission, m ? m->emission : 0.0f);
  const GlTexture& tex = (m && !m->mainTexture.empty()) ? textures_.Texture(m->mainTexture) : textures_.White();
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, tex.id);
  if (m)
    glUniform4f(wu_->uvScaleOffset, m->mainTextureScale.x, m->mainTextureScale.y, m->mainTextureOffset.x,
                m->mainTextureOffset.y);
  else
    glUniform4f(wu_->uvScaleOffset, 1, 1, 0, 0);
}

// Copies the vertices into the stream and draws them with the program and material already set. An
// empty list or a refused push (negative offset) draws nothing.
void GlRenderer::DrawDynamic(const std::vector<DynVertex>& verts, GLenum mode) {
  if (verts.empty()) return;
  long at = stream_.Push(verts.data(), verts.size() * sizeof(DynVertex));
  if (at < 0) return;
  glBindVertexArray(dynVao_);
  glBindBuffer(GL_ARRAY_BUFFER, stream_.id());
  // With a buffer bound, the pointer argument is a byte offset: a push at 4800 puts the first
  // normal at 4812.
  auto* base = reinterpret_cast<char*>(at);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(DynVertex), base);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(DynVertex), base + 12);
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(DynVertex), base + 24);
  glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, sizeof(DynVertex), base + 32);
  glDrawArrays(mode, 0, static_cast<GLsizei>(verts.size()));
  ++stats_.drawCalls;
}

void GlRenderer::Present() {
  if (!keepFrames_) return;  // drawn into the window already
  glBindFramebuffer(GL_READ_FRAMEBUFFER, kept_.fbo);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  // Both rectangles have the same size, so pixels copy one to one and GL_NEAREST has nothing to
  // blend.
  glBlitFramebuffer(0, 0, width_, height_, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// An early false leaves the arguments as they were; a false from the last line comes after they
// have been filled.
bool GlRenderer::ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height) {
  if (!keepFrames_ || !drawn_) return false;
  width = width_;
  height = height_;
  rgba.resize(static_cast<size_t>(width_) * static_cast<size_t>(height_) * 4);
  std::vector<uint8_t> flipped(rgba.size());
  glBindFramebuffer(GL_FRAMEBUFFER, kept_.fbo);
  glPixelStorei(GL_PACK_ALIGNMENT, 4);
  glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, flipped.data());
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  size_t row = static_cast<size_t>(width_) * 4;
  // GL returns the bottom row first: with 3 rows, output row 0 takes flipped row 2.
  for (int y = 0; y < height_; ++y)
    std::memcpy(rgba.data() + static_cast<size_t>(y) * row, flipped.data() + static_cast<size_t>(height_ - 1 - y) * row, row);
  // glGetError also reports an error still pending from earlier calls, not just one from this
  // read.
  return glGetError() == GL_NO_ERROR;
}

}  // namespace backend
