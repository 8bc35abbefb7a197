// Render data. Components describe what to draw; the platform's renderer draws it (the
// desktop backend with OpenGL ES, the headless one not at all). Shared materials are
// assets: changing one changes every renderer that uses it, as the colour themes expect.
#pragma once
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/component.h"
#include "engine/math.h"
#include "engine/scene.h"

namespace engine {

class Material {
 public:
  std::string name;
  std::string assetPath;    // "Materials/Road" when loaded from assets/Materials/Road.json
  Color color = Color::white();
  std::string mainTexture;  // texture path under assets/ ("Textures/Skins/skin_3"), or empty
  Vector2 mainTextureScale{1, 1};
  Vector2 mainTextureOffset{0, 0};
  bool unlit = false;        // flat colour, no lighting (effects, lines, UI-like quads)
  bool transparent = false;  // alpha blended, drawn after opaque things
  float emission = 0;        // 0..1 glow added to the lit colour
  std::string shader;        // empty: the standard lit shader; else a full-screen effect shader
  std::map<std::string, float, std::less<>> floats;  // effect parameters ("_LuminosityAmount")
  void SetFloat(std::string_view key, float v) { floats.insert_or_assign(std::string(key), v); }
  float GetFloat(std::string_view key, float fallback = 0) const {
    auto it = floats.find(key);
    return it == floats.end() ? fallback : it->second;
  }
  void Reflect(FieldVisitor& v);
  static std::shared_ptr<Material> LoadAsset(const std::string& path);
  std::shared_ptr<Material> Clone() const { return std::make_shared<Material>(*this); }
};

// A full-screen pass over a camera's picture. For every image the camera renders, the
// renderer asks each of the camera's effects in turn for the material to draw the picture
// through (its `shader` names the effect); null copies the picture through unchanged.
class ImageEffect {
 public:
  virtual ~ImageEffect() = default;
  virtual const Material* OnRenderImage() = 0;
};

enum class MeshKind { None, Sphere, Box, Cylinder, Quad, Plane, Capsule, Diamond, Coin };

class MeshRenderer : public Component {
 public:
  MeshKind mesh = MeshKind::Box;
  std::shared_ptr<Material> sharedMaterial;
  bool enabled = true;
  bool castShadows = true;
  void Reflect(FieldVisitor& v) override;

 protected:
  void SetLive(bool live) override;
  void DestroyHook() override { SetLive(false); }

 private:
  friend struct RenderRegistry;
  int registryIndex_ = -1;  // where it sits in RenderRegistry::meshes while live
};

class Camera : public Component {
 public:
  float fieldOfView = 60;  // vertical, degrees
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000;
  Color backgroundColor = Color::FromBytes(49, 77, 121);
  bool enabled = true;
  int depth = 0;
  bool depthTextureMode = false;           // image effects may read the scene's depth
  std::vector<ImageEffect*> imageEffects;  // not owned; effects add and remove themselves
  void Reflect(FieldVisitor& v) override;
  // The camera drawing the world (the enabled one with the highest depth), or null.
  static Camera* main();
  Matrix4x4 ViewMatrix() const;
  Matrix4x4 ProjectionMatrix(float aspect) const;
  // Pixels from the bottom-left of the screen; z is the distance in front of the camera.
  Vector3 WorldToScreenPoint(Vector3 world) const;

 protected:
  void SetLive(bool live) override;
  void DestroyHook() override { SetLive(false); }
};

struct RenderSettings {
  static inline bool fog = false;
  static inline Color fogColor = Color::FromBytes(128, 128, 128);
  static inline float fogStartDistance = 0;
  static inline float fogEndDistance = 300;
  static inline Color ambientLight = Color::FromBytes(140, 140, 150);
  static void Reset();
};

// Global shader values ("_UpOrDown", "_LeftOrRight", "_LuminosityAmount", ...).
struct Shader {
  static void SetGlobalFloat(std::string_view name, float v);
  static float GetGlobalFloat(std::string_view name, float fallback = 0);
  static void SetGlobalColor(std::string_view name, Color c);
  static Color GetGlobalColor(std::string_view name, Color fallback = Color::clear());
  static const std::map<std::string, float, std::less<>>& Floats();
  // A stable number for a value name, for code that sets the same value every frame.
  static int PropertyToID(std::string_view name);
  static void SetGlobalFloat(int id, float v);
  static float GetGlobalFloat(int id, float fallback = 0);
  // The effect shaders every renderer provides ("Rollrun/Luminosity"), by name.
  static bool IsSupported(std::string_view shaderName);
  static inline bool supportsImageEffects = true;  // false: the device draws no full-screen passes
  static void Reset();
};

// A ribbon behind a moving object, fading over `time` seconds.
class TrailRenderer : public Component {
 public:
  float time = 0.3f;
  float startWidth = 0.5f;
  float endWidth = 0;
  std::shared_ptr<Material> sharedMaterial;
  bool emitting = true;
  bool enabled = true;
  Color startColor = Color::white();
  Color endColor = Color::clear();
  struct Point {
    Vector3 position;
    double time;
  };
  void Clear() { count_ = 0; head_ = 0; }
  size_t pointCount() const { return count_; }
  Point point(size_t i) const { return points_[(head_ + kMaxPoints - count_ + i) % kMaxPoints]; }  // oldest first
  void Reflect(FieldVisitor& v) override;
  void Record();  // called by the scene each frame after LateUpdate
  void Shift(Vector3 d);  // every recorded point moves by d (the world's origin moved)

  static constexpr size_t kMaxPoints = 64;

 protected:
  void SetLive(bool live) override;
  void DestroyHook() override { SetLive(false); }

 private:
  Point points_[kMaxPoints]{};
  size_t head_ = 0, count_ = 0;
};

// A simple particle system: bursts or a steady rate of quads flying off and fading.
class ParticleSystem : public Component {
 public:
  float startLifetime = 0.6f;
  float startSpeed = 5;
  float startSize = 0.2f;
  Color startColor = Color::white();
  float rateOverTime = 0;  // particles per second while playing
  int burstCount = 0;      // emitted at once by Play()
  float spread = 1;        // 0: straight along local z, 1: all directions
  bool loop = true;
  bool playOnAwake = true;
  bool simulationSpaceWorld = true;
  float gravity = 0;
  float speedMultiplier = 1;  // "startSpeed" scaling set by the game at run time
  std::shared_ptr<Material> sharedMaterial;
  struct Particle {
    Vector3 position, velocity;
    float age, lifetime, size;
    Color color;
  };
  void Play();
  void Stop(bool clear = false);
  void Emit(int count);
  void Clear() { count_ = 0; }
  bool isPlaying() const { return playing_; }
  size_t particleCount() const { return count_; }
  const Particle& particle(size_t i) const { return particles_[i]; }
  void Simulate(float dt);  // called by the scene each frame
  void Shift(Vector3 d);  // every live particle moves by d (the world's origin moved)
  void Reflect(FieldVisitor& v) override;

  static constexpr size_t kMaxParticles = 128;

  ParticleSystem();
  ~ParticleSystem() override;

 protected:
  void SetLive(bool live) override;
  void DestroyHook() override { SetLive(false); }

 private:
  Particle particles_[kMaxParticles]{};
  size_t count_ = 0;
  bool playing_ = false;
  float emitDebt_ = 0;
};

enum class TextAnchor { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };

// Text drawn in the world (name plates, the best-score marker).
class TextMesh : public Component {
 public:
  std::string text;
  Color color = Color::white();
  float characterSize = 0.1f;
  int fontSize = 48;
  TextAnchor anchor = TextAnchor::MiddleCenter;
  bool enabled = true;
  void Reflect(FieldVisitor& v) override;

 protected:
  void SetLive(bool live) override;
  void DestroyHook() override { SetLive(false); }

 private:
  friend struct RenderRegistry;
  int registryIndex_ = -1;  // where it sits in RenderRegistry::texts while live
};

// What the renderer walks each frame instead of the scene: the live cameras, mesh
// renderers, world texts, trails and particle systems (those whose objects are active in
// the hierarchy, enabled or not). Mesh renderers and texts come and go in constant time,
// so their order here is not the scene's.
struct RenderRegistry {
  std::vector<Camera*> cameras;
  std::vector<MeshRenderer*> meshes;
  std::vector<TextMesh*> texts;
  std::vector<TrailRenderer*> trails;
  std::vector<ParticleSystem*> particles;
  static RenderRegistry& Get();

 private:
  friend class MeshRenderer;
  friend class TextMesh;
  template <class T>
  static void Add(std::vector<T*>& list, T* item);
  template <class T>
  static void Remove(std::vector<T*>& list, T* item);
};

// Called by the frame loop: records trails and moves particles (both after LateUpdate).
void UpdateRenderEffects(float dt);

}  // namespace engine
