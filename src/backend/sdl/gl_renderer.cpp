#include "backend/sdl/gl_renderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "backend/sdl/meshes.h"
#include "engine/game_object.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/render.h"
#include "engine/scene.h"
#include "engine/ui/ui.h"

namespace backend {

using engine::Color;
using engine::Vector3;

namespace {

// ---- shaders -----------------------------------------------------------------------

const char* kWorldVS = R"(
in vec3 aPos;
in vec3 aNormal;
in vec2 aUV;
in vec4 aColor;
// Per instance: the model matrix and the inverse transpose of its upper 3x3, by columns.
in vec4 aModel0;
in vec4 aModel1;
in vec4 aModel2;
in vec4 aModel3;
in vec3 aNormal0;
in vec3 aNormal1;
in vec3 aNormal2;
uniform mat4 uViewProj;
uniform vec3 uCamPos;
uniform vec3 uCamFwd;
uniform vec2 uBend;
uniform vec4 uUVScaleOffset;
uniform float uUnlit;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform vec3 uSkyColor;
out vec2 vUV;
out vec4 vColor;
out vec3 vLight;
out vec3 vSpec;
out vec3 vWorld;
void main() {
  vec4 w = mat4(aModel0, aModel1, aModel2, aModel3) * vec4(aPos, 1.0);
  vec3 unbent = w.xyz;
  // The world curves away ahead of the camera: the drop grows with the square of the
  // distance along the view, so nearby things stay put and the track bends far off.
  float d = max(dot(w.xyz - uCamPos, uCamFwd), 0.0);
  float k = d * d * BEND_SCALE;
  w.y += uBend.x * k;
  w.x += uBend.y * k;
  vUV = aUV * uUVScaleOffset.xy + uUVScaleOffset.zw;
  vColor = aColor;
  vWorld = w.xyz;
  // Lighting per vertex: the software rasteriser's time goes on pixels, and the track's
  // flat faces and the finely divided balls look the same either way.
  vLight = vec3(1.0);
  vSpec = vec3(0.0);
  if (uUnlit < 0.5) {
    vec3 n = normalize(mat3(aNormal0, aNormal1, aNormal2) * aNormal);
    vec3 v = normalize(uCamPos - unbent);
    if (dot(n, v) < 0.0) n = -n;  // both sides of thin things are lit
    float diffuse = max(dot(n, uLightDir), 0.0);
    diffuse = diffuse * 0.8 + 0.2 * diffuse * diffuse;
    vec3 ambient = mix(uAmbient * 0.62, uSkyColor * 0.75, clamp(n.y * 0.5 + 0.5, 0.0, 1.0) * 0.6);
    vec3 h = normalize(uLightDir + v);
    float specular = max(dot(n, h), 0.0);
    specular *= specular; specular *= specular; specular *= specular; specular *= specular; specular *= specular;
    float rim = 1.0 - max(dot(n, v), 0.0);
    vLight = ambient + uLightColor * diffuse;
    vSpec = vec3(specular * 0.35) + uSkyColor * (rim * rim * rim * 0.22);
  }
  gl_Position = uViewProj * w;
}
)";

const char* kWorldFS = R"(
in vec2 vUV;
in vec4 vColor;
in vec3 vLight;
in vec3 vSpec;
in vec3 vWorld;
uniform sampler2D uTex;
uniform vec4 uColor;
uniform float uEmission;
uniform float uRound;
uniform float uTextMode;
uniform vec3 uCamPos;
uniform vec3 uFogColor;
uniform vec3 uFogRange;
out vec4 fragColor;
void main() {
  vec4 tex = texture(uTex, vUV);
  vec4 base = uTextMode > 0.5 ? vec4(uColor.rgb * vColor.rgb, uColor.a * vColor.a * tex.a) : tex * uColor * vColor;
  if (uRound > 0.5) {
    float r = length(vUV - vec2(0.5)) * 2.0;
    base.a *= 1.0 - smoothstep(0.35, 1.0, r);
  }
#ifdef BLENDED
  if (base.a < 0.004) discard;  // only see-through passes discard: opaque ones keep early depth tests
#endif
  vec3 c = base.rgb * vLight + vSpec + base.rgb * uEmission;
  if (uFogRange.z > 0.5) {
    float f = clamp((length(uCamPos - vWorld) - uFogRange.x) / max(uFogRange.y - uFogRange.x, 1e-3), 0.0, 1.0);
    c = mix(c, uFogColor, f * f * (3.0 - 2.0 * f));
  }
  fragColor = vec4(c, base.a);
}
)";

// The sky: a grid over the screen whose vertices work out the gradient for their view ray
// (the fragment shader only passes the colour on: a full screen of sky costs little).
const char* kSkyVS = R"(
in vec3 aPos;
uniform vec3 uFwd;
uniform vec3 uRight;
uniform vec3 uUp;
uniform vec3 uZenith;
uniform vec3 uHorizon;
uniform vec3 uGround;
uniform vec3 uSunDir;
out vec3 vColor;
void main() {
  vec3 r = normalize(uFwd + aPos.x * uRight + aPos.y * uUp);
  float e = r.y;
  vec3 c = e > 0.0 ? mix(uHorizon, uZenith, pow(clamp(e * 1.6, 0.0, 1.0), 0.7)) : mix(uHorizon, uGround, clamp(-e * 3.0, 0.0, 1.0));
  float sun = max(dot(r, uSunDir), 0.0);
  c += vec3(1.0, 0.95, 0.8) * (pow(sun, 8.0) * 0.12 + pow(sun, 60.0) * 0.25);
  vColor = c;
  gl_Position = vec4(aPos.xy, 0.9999, 1.0);
}
)";

const char* kSkyFS = R"(
in vec3 vColor;
out vec4 fragColor;
void main() { fragColor = vec4(vColor, 1.0); }
)";

// The camera's picture to the final target through the luminosity effect: a depth haze
// toward the horizon colour, then the brightness scaled by the luminosity amount.
const char* kPostVS = R"(
in vec3 aPos;
out vec2 vUV;
void main() {
  vUV = aPos.xy * 0.5 + 0.5;
  gl_Position = vec4(aPos.xy, 0.0, 1.0);
}
)";

const char* kPostFS = R"(
in vec2 vUV;
uniform sampler2D uScene;
uniform sampler2D uDepth;
uniform float uAmount;
uniform float uHaze;
uniform vec3 uHazeColor;
uniform vec4 uDepthRange;
out vec4 fragColor;
void main() {
  vec3 c = texture(uScene, vUV).rgb;
  if (uHaze > 0.0) {
    float d = texture(uDepth, vUV).r;
    if (d < 1.0) {
      float z = d * 2.0 - 1.0;
      float lin = 2.0 * uDepthRange.x * uDepthRange.y / (uDepthRange.y + uDepthRange.x - z * (uDepthRange.y - uDepthRange.x));
      float h = clamp((lin - uDepthRange.z) / max(uDepthRange.w - uDepthRange.z, 1e-3), 0.0, 1.0);
      c = mix(c, uHazeColor, h * h * (3.0 - 2.0 * h) * uHaze);
    }
  }
  fragColor = vec4(c * uAmount, 1.0);
}
)";

// UI quads arrive in batches: position in pixels and what the picture is (0 a sprite from
// the sprite atlas or a texture of its own, 1 a text from the text atlas: its alpha only,
// tinted), the place in the atlas, the picture's own coordinates with the share of a
// radial fill (1: all of it), and the colour.
const char* kUiVS = R"(
in vec3 aPos;
in vec3 aNormal;
in vec2 aUV;
in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUV;
out vec3 vLocal;
out vec4 vColor;
out float vText;
void main() {
  vUV = aUV;
  vLocal = aNormal;
  vColor = aColor;
  vText = aPos.z;
  gl_Position = vec4(aPos.x / uScreen.x * 2.0 - 1.0, aPos.y / uScreen.y * 2.0 - 1.0, 0.0, 1.0);
}
)";

const char* kUiFS = R"(
in vec2 vUV;
in vec3 vLocal;
in vec4 vColor;
in float vText;
uniform sampler2D uTex;
uniform sampler2D uText;
out vec4 fragColor;
void main() {
  vec4 c;
  if (vText > 0.5) {
    c = vec4(vColor.rgb, vColor.a * textureLod(uText, vUV, 0.0).a);
  } else {
    c = textureLod(uTex, vUV, 0.0) * vColor;
  }
  if (vLocal.z < 1.0) {
    // Radial fill: clockwise from the top, by the share of the full turn that is shown.
    vec2 p = vLocal.xy - vec2(0.5);
    p.y = -p.y;
    float a = atan(p.x, p.y);
    if (a < 0.0) a += 6.2831853;
    if (a / 6.2831853 > vLocal.z) discard;
  }
  fragColor = c;
}
)";

// ---- small matrix helpers -----------------------------------------------------------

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

Vector3 Normalized(Vector3 v) { return v.normalized(); }

Color Mix(Color a, Color b, float t) { return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, 1}; }

// The sky's horizon colour; fog fades into the same colour so far things melt into the sky.
Color Horizon(Color base) { return Mix(base, Color::white(), 0.42f); }

// Where the luminosity pass's depth haze starts and is complete, when the scene sets no fog.
constexpr float kHazeStart = 22;
constexpr float kHazeEnd = 130;

// The sun: high, to the upper left and a little behind the camera, so balls show a soft
// terminator on their lower right and the track's walls differ in shade.
const Vector3 kLightDir = Vector3{-0.45f, 0.8f, -0.4f}.normalized();

// What one frame may stream: far more than a run's busiest frame needs (about 150 KiB).
constexpr size_t kStreamSectionBytes = size_t{2} << 20;

}  // namespace

struct GlRenderer::MeshDraw {
  const engine::MeshRenderer* renderer;
  const engine::Matrix4x4* model;
  float distance;
  bool transparent;
  int mesh;  // into meshes_
  int group = 0;
};

GlRenderer::~GlRenderer() {
  FreeTarget(scene_);
  FreeTarget(final_);
  textures_.Clear();
  for (auto& m : meshes_) {
    if (m.vbo) glDeleteBuffers(1, &m.vbo);
    if (m.ibo) glDeleteBuffers(1, &m.ibo);
    if (m.vao) glDeleteVertexArrays(1, &m.vao);
  }
  for (GLuint* a : {&dynVao_, &fsVao_, &uiVao_, &skyVao_})
    if (*a) glDeleteVertexArrays(1, a);
  for (GlProgram* p : {&opaque_, &blended_, &sky_, &post_, &ui_})
    if (p->id) glDeleteProgram(p->id);
}

bool GlRenderer::Init(bool es, std::string& error) {
  es_ = es;
  std::string bend = "#define BEND_SCALE " + std::to_string(kBendScale) + "\n";
  std::string worldVS = bend + kWorldVS;
  std::string blendedFS = std::string("#define BLENDED 1\n") + kWorldFS;
  if (!BuildProgram(es, worldVS.c_str(), kWorldFS, opaque_, error) ||
      !BuildProgram(es, worldVS.c_str(), blendedFS.c_str(), blended_, error) || !BuildProgram(es, kSkyVS, kSkyFS, sky_, error) ||
      !BuildProgram(es, kPostVS, kPostFS, post_, error) || !BuildProgram(es, kUiVS, kUiFS, ui_, error)) {
    error = "shader: " + error;
    return false;
  }
  opaqueU_.Resolve(opaque_);
  blendedU_.Resolve(blended_);
  skyU_.Resolve(sky_);
  postU_.Resolve(post_);
  uiU_.Resolve(ui_);
  glUseProgram(ui_.id);
  glUniform1i(uiU_.tex, 0);
  glUniform1i(uiU_.text, 1);
  stream_.Init(kStreamSectionBytes);
  // What draws without per-instance arrays (plates, trails, particles) is placed as is.
  for (GLuint c = 0; c < 4; ++c) glVertexAttrib4f(kModelAttribute + c, c == 0, c == 1, c == 2, c == 3);
  for (GLuint c = 0; c < 3; ++c) glVertexAttrib3f(kNormalAttribute + c, c == 0, c == 1, c == 2);
  // Static meshes.
  for (int k = 1; k < kSphereLevel1 + 2; ++k) {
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
  // One triangle covering the screen.
  glGenVertexArrays(1, &fsVao_);
  glBindVertexArray(fsVao_);
  GLuint fsVbo = 0;
  glGenBuffers(1, &fsVbo);
  glBindBuffer(GL_ARRAY_BUFFER, fsVbo);
  const float tri[] = {-1, -1, 0, 3, -1, 0, -1, 3, 0};
  glBufferData(GL_ARRAY_BUFFER, sizeof tri, tri, GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 12, nullptr);
  // The sky grid: clip-space points, rows of triangle pairs.
  glGenVertexArrays(1, &skyVao_);
  glBindVertexArray(skyVao_);
  GLuint skyVbo = 0;
  glGenBuffers(1, &skyVbo);
  glBindBuffer(GL_ARRAY_BUFFER, skyVbo);
  std::vector<float> grid;
  const int gx = 12, gy = 48;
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
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, kUiFloats * sizeof(float), reinterpret_cast<void*>(12));
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, kUiFloats * sizeof(float), reinterpret_cast<void*>(20));
  glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, kUiFloats * sizeof(float), reinterpret_cast<void*>(32));
  glBindVertexArray(0);

  if (!text_.Open(fontError_)) engine::Debug::LogWarning("texts will not show: " + fontError_);
  return true;
}

void GlRenderer::MakeTarget(Target& t, bool withDepth) {
  glGenFramebuffers(1, &t.fbo);
  glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
  glGenTextures(1, &t.color);
  glBindTexture(GL_TEXTURE_2D, t.color);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width_, height_, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.color, 0);
  if (withDepth) {
    glGenTextures(1, &t.depth);
    glBindTexture(GL_TEXTURE_2D, t.depth);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, width_, height_, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, t.depth, 0);
  }
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
    engine::Debug::LogError("the off-screen picture could not be set up");
}

void GlRenderer::FreeTarget(Target& t) {
  if (t.fbo) glDeleteFramebuffers(1, &t.fbo);
  if (t.color) glDeleteTextures(1, &t.color);
  if (t.depth) glDeleteTextures(1, &t.depth);
  t = {};
}

void GlRenderer::Resize(int width, int height) {
  if (width == width_ && height == height_ && scene_.fbo) return;
  width_ = std::max(1, width);
  height_ = std::max(1, height);
  FreeTarget(scene_);
  FreeTarget(final_);
  MakeTarget(scene_, true);
  MakeTarget(final_, false);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void GlRenderer::Render(engine::Scene& scene) {
  ++frame_;
  stream_.BeginFrame();
  stats_ = {};
  engine::Screen::width = width_;
  engine::Screen::height = height_;
  engine::Camera* cam = engine::Camera::main();

  glBindFramebuffer(GL_FRAMEBUFFER, scene_.fbo);
  glViewport(0, 0, width_, height_);
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  glDepthMask(GL_TRUE);
  Color bg = cam ? cam->backgroundColor : Color::FromBytes(110, 190, 245);
  glClearColor(bg.r, bg.g, bg.b, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  if (cam) {
    camPos_ = cam->transform().position();
    fogColor_ = Horizon(engine::RenderSettings::fog ? engine::RenderSettings::fogColor : bg);
    DrawWorld(scene, *cam);
    DrawTrails(*cam);
    DrawParticles(*cam);
  }
  DrawPost(cam);
  DrawUI();
  stream_.EndFrame();
  glBindVertexArray(0);
}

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
  // Drawn after the opaque world, at the far plane: only the pixels nothing covers are shaded.
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_FALSE);
  glBindVertexArray(skyVao_);
  glDrawArrays(GL_TRIANGLES, 0, skyVertices_);
  ++stats_.drawCalls;
  glDepthMask(GL_TRUE);
}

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
  glUniform3f(u.skyColor, sky.r * 0.6f + 0.25f, sky.g * 0.6f + 0.25f, sky.b * 0.6f + 0.25f);
  glUniform3f(u.fogColor, fogColor_.r, fogColor_.g, fogColor_.b);
  glUniform3f(u.fogRange, engine::RenderSettings::fogStartDistance, engine::RenderSettings::fogEndDistance,
              engine::RenderSettings::fog ? 1.0f : 0.0f);
  glUniform1i(u.tex, 0);
  glUniform1f(u.round, 0);
  glUniform1f(u.textMode, 0);
}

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
        // A soft dark rim keeps light names readable over the pale track and sky.
        const AtlasPlace* rim = plates_.Get({tm->text, px, false, std::max(1, px / 16), 0, 1, true}, text_);
        // World units per picture pixel: a line is about characterSize x fontSize / 10 tall.
        float upp = tm->characterSize * static_cast<float>(size) * 0.1f / static_cast<float>(px) / 1.2f;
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
        if (rim) Quad(*rim, {0.08f, 0.12f, 0.28f, 0.45f * tm->color.a});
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

void GlRenderer::DrawDynamic(const std::vector<DynVertex>& verts, GLenum mode) {
  if (verts.empty()) return;
  long at = stream_.Push(verts.data(), verts.size() * sizeof(DynVertex));
  if (at < 0) return;
  glBindVertexArray(dynVao_);
  glBindBuffer(GL_ARRAY_BUFFER, stream_.id());
  auto* base = reinterpret_cast<char*>(at);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(DynVertex), base);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(DynVertex), base + 12);
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(DynVertex), base + 24);
  glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, sizeof(DynVertex), base + 32);
  glDrawArrays(mode, 0, static_cast<GLsizei>(verts.size()));
  ++stats_.drawCalls;
}

void GlRenderer::DrawTrails(const engine::Camera& cam) {
  auto& trails = engine::RenderRegistry::Get().trails;
  if (trails.empty()) return;
  UseWorldProgram(blended_, cam);
  glEnable(GL_DEPTH_TEST);
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glDepthMask(GL_FALSE);
  static std::vector<Vector3> pts;
  for (const engine::TrailRenderer* t : trails) {
    if (!t->enabled || !t->gameObject().activeInHierarchy()) continue;
    pts.clear();
    for (size_t i = 0; i < t->pointCount(); ++i) pts.push_back(t->point(i).position);
    Vector3 head = t->transform().position();
    if (pts.empty() || (pts.back() - head).sqrMagnitude() > 1e-6f) pts.push_back(head);
    if (pts.size() < 2) continue;
    dyn_.clear();
    size_t n = pts.size();
    for (size_t i = 0; i < n; ++i) {
      float s = static_cast<float>(i) / static_cast<float>(n - 1);  // 0 at the tail, 1 at the head
      Vector3 dir = i + 1 < n ? pts[i + 1] - pts[i] : pts[i] - pts[i - 1];
      Vector3 toCam = camPos_ - pts[i];
      Vector3 side = Normalized(Vector3::Cross(dir, toCam));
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
      float life = p.lifetime > 0 ? p.age / p.lifetime : 1;
      float fade = 1 - life;
      float h = p.size * (0.6f + 0.4f * fade) * 0.5f;
      Color c = p.color;
      c.a *= std::min(1.0f, fade * 2.0f);
      Vector3 r = right * h, u = up * h;
      Vector3 a = p.position - r - u, b = p.position + r - u, d = p.position + r + u, e = p.position - r + u;
      auto V = [&](Vector3 q, float uu, float vv) { dyn_.push_back({q.x, q.y, q.z, 0, 0, -1, uu, vv, c.r, c.g, c.b, c.a}); };
      V(a, 0, 1), V(b, 1, 1), V(d, 1, 0), V(a, 0, 1), V(d, 1, 0), V(e, 0, 0);
    }
    const engine::Material* m = ps->sharedMaterial.get();
    SetMaterial(m, Color::white(), true);
    glUniform1f(wu_->round, (!m || m->mainTexture.empty()) ? 1.0f : 0.0f);
    DrawDynamic(dyn_, GL_TRIANGLES);
  }
  glUniform1f(wu_->round, 0);
  glDisable(GL_BLEND);
  glDepthMask(GL_TRUE);
}

void GlRenderer::DrawPost(const engine::Camera* cam) {
  glBindFramebuffer(GL_FRAMEBUFFER, final_.fbo);
  glViewport(0, 0, width_, height_);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_BLEND);
  float amount = 1, haze = 0;
  bool effect = false;
  if (cam) {
    for (engine::ImageEffect* fx : cam->imageEffects) {
      const engine::Material* m = fx ? fx->OnRenderImage() : nullptr;
      if (m && m->shader == "Rollrun/Luminosity") {
        amount *= m->GetFloat("_LuminosityAmount", 1);
        haze = cam->depthTextureMode ? 0.85f : 0.0f;
        effect = true;
      }
    }
  }
  if (!effect) {
    // Nothing to change in the picture: a plain copy costs the software rasteriser least.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, scene_.fbo);
    glBlitFramebuffer(0, 0, width_, height_, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, final_.fbo);
    return;
  }
  glUseProgram(post_.id);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, scene_.color);
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, scene_.depth);
  glActiveTexture(GL_TEXTURE0);
  glUniform1i(postU_.scene, 0);
  glUniform1i(postU_.depth, 1);
  glUniform1f(postU_.amount, amount);
  glUniform1f(postU_.haze, haze);
  // The haze fades into the sky's own horizon colour, whatever the theme has made it.
  Color hz = Horizon(cam ? cam->backgroundColor : Color::white());
  glUniform3f(postU_.hazeColor, hz.r, hz.g, hz.b);
  float n = cam ? cam->nearClipPlane : 0.3f, f = cam ? cam->farClipPlane : 1000;
  float hazeStart = kHazeStart, hazeEnd = kHazeEnd;
  if (engine::RenderSettings::fog) {
    hazeStart = engine::RenderSettings::fogStartDistance;
    hazeEnd = engine::RenderSettings::fogEndDistance;
  }
  glUniform4f(postU_.depthRange, n, f, hazeStart, hazeEnd);
  glBindVertexArray(fsVao_);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  ++stats_.drawCalls;
}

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

void GlRenderer::DrawUI() {
  static std::vector<engine::UIDrawItem> items;
  engine::CollectUIDrawList(items);
  if (items.empty()) return;
  const float scale = engine::CanvasScale();
  // Every picture goes into its atlas before the first UI draw of the frame: writing into
  // a texture that queued draws read would make the rasteriser finish them first.
  for (const engine::UIDrawItem& it : items) {
    if (auto* img = dynamic_cast<const engine::Image*>(it.graphic)) {
      if (!img->sprite.empty()) textures_.Sprite(img->sprite);
    } else if (auto* txt = dynamic_cast<const engine::Text*>(it.graphic); txt && !txt->text.empty()) {
      UiTextLayout l = LayOut(*txt, it.rect.width * scale, scale);
      uiText_.Get(l.key, text_);
      if (txt->outlineColor.a > 0.001f) uiText_.Get(Outlined(l.key), text_);
    }
  }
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

void GlRenderer::Present() {
  glBindFramebuffer(GL_READ_FRAMEBUFFER, final_.fbo);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  glBlitFramebuffer(0, 0, width_, height_, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

bool GlRenderer::ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height) {
  if (!final_.fbo) return false;
  width = width_;
  height = height_;
  rgba.resize(static_cast<size_t>(width_) * static_cast<size_t>(height_) * 4);
  std::vector<uint8_t> flipped(rgba.size());
  glBindFramebuffer(GL_FRAMEBUFFER, final_.fbo);
  glPixelStorei(GL_PACK_ALIGNMENT, 4);
  glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, flipped.data());
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  size_t row = static_cast<size_t>(width_) * 4;
  for (int y = 0; y < height_; ++y)
    std::memcpy(rgba.data() + static_cast<size_t>(y) * row, flipped.data() + static_cast<size_t>(height_ - 1 - y) * row, row);
  return glGetError() == GL_NO_ERROR;
}

}  // namespace backend
