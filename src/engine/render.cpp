/*
 * Implements the drawable components, their materials, the global shader values and the per-frame
 * step of trails and particles. SetLive puts a component into its list in the shared
 * RenderRegistry or takes it out, and Camera::main and UpdateRenderEffects see only what is in
 * those lists. UpdateRenderEffects lets trails record where their objects are and particle systems
 * emit, age and move. Global shader values live apart from the registry, in maps by name, with
 * integer IDs as a second way to reach them.
 */
#include "engine/render.h"

#include <algorithm>
#include <cmath>

#include "engine/application.h"
#include "engine/assets.h"
#include "engine/input.h"
#include "engine/json_fields.h"
#include "engine/log.h"
#include "engine/random.h"
#include "engine/reflect.h"
#include "engine/time.h"

namespace engine {

ROLLRUN_COMPONENT(MeshRenderer);
ROLLRUN_COMPONENT(Camera);
ROLLRUN_COMPONENT(TrailRenderer);
ROLLRUN_COMPONENT(ParticleSystem);
ROLLRUN_COMPONENT(TextMesh);

namespace {
std::map<std::string, float, std::less<>>& GlobalFloats() {
  static std::map<std::string, float, std::less<>> m;
  return m;
}
std::map<std::string, Color, std::less<>>& GlobalColors() {
  static std::map<std::string, Color, std::less<>> m;
  return m;
}
// Searches the whole list, and RemoveFrom keeps the order of the rest, which settles ties between
// cameras of equal depth. Meshes and texts use RenderRegistry::Add and Remove instead, which need
// no search.
template <class T>
void AddOnce(std::vector<T*>& v, T* p) {
  if (std::find(v.begin(), v.end(), p) == v.end()) v.push_back(p);
}
template <class T>
void RemoveFrom(std::vector<T*>& v, T* p) {
  v.erase(std::remove(v.begin(), v.end(), p), v.end());
}
}  // namespace

// ---- material ----------------------------------------------------------------------

void Material::Reflect(FieldVisitor& v) {
  v.Field("name", name);
  v.Field("color", color);
  v.Field("mainTexture", mainTexture);
  v.Field("mainTextureScale", mainTextureScale);
  v.Field("mainTextureOffset", mainTextureOffset);
  v.Field("unlit", unlit);
  v.Field("transparent", transparent);
  v.Field("emission", emission);
  v.Field("shader", shader);
}

// One Material is shared by everybody who loads the same path, so a change to it shows wherever it
// is used. Failures are not cached: a later call reads the file again.
std::shared_ptr<Material> Material::LoadAsset(const std::string& path) {
  static std::map<std::string, std::shared_ptr<Material>, std::less<>> cache;
  if (auto it = cache.find(path); it != cache.end()) return it->second;
  auto text = ReadAssetText(path + ".json");
  if (!text) return nullptr;
  // The last argument turns exceptions off, so bad JSON comes back as a discarded value and is
  // caught by the check below.
  auto j = nlohmann::json::parse(*text, nullptr, false);
  if (j.is_discarded() || !j.is_object()) {
    Debug::LogError(path + ".json: not a valid material");
    return nullptr;
  }
  auto m = std::make_shared<Material>();
  // Without a slash, find_last_of gives npos and npos + 1 wraps to 0, so the whole path becomes
  // the name.
  m->name = path.substr(path.find_last_of('/') + 1);
  if (auto it = j.find("color"); it != j.end()) FromJson(*it, m->color);
  m->mainTexture = j.value("mainTexture", std::string());
  if (auto it = j.find("mainTextureScale"); it != j.end()) FromJson(*it, m->mainTextureScale);
  m->unlit = j.value("unlit", false);
  m->transparent = j.value("transparent", false);
  m->emission = j.value("emission", 0.0f);
  m->shader = j.value("shader", std::string());
  m->assetPath = path;
  cache[path] = m;
  return m;
}

void MeshRenderer::Reflect(FieldVisitor& v) {
  v.Field("mesh", mesh);
  v.Field("material", sharedMaterial);
  v.Field("enabled", enabled);
  v.Field("castShadows", castShadows);
}

void MeshRenderer::SetLive(bool live) {
  auto& list = RenderRegistry::Get().meshes;
  if (live)
    RenderRegistry::Add(list, this);
  else
    RenderRegistry::Remove(list, this);
}

// ---- camera ------------------------------------------------------------------------

void Camera::Reflect(FieldVisitor& v) {
  v.Field("fieldOfView", fieldOfView);
  v.Field("nearClipPlane", nearClipPlane);
  v.Field("farClipPlane", farClipPlane);
  v.Field("backgroundColor", backgroundColor);
  v.Field("enabled", enabled);
  v.Field("depth", depth);
}

void Camera::SetLive(bool live) {
  auto& list = RenderRegistry::Get().cameras;
  if (live)
    AddOnce(list, this);
  else
    RemoveFrom(list, this);
}

// Null when no listed camera is enabled. The comparison is strict, so of several at the highest
// depth the first in the list wins.
Camera* Camera::main() {
  Camera* best = nullptr;
  for (Camera* c : RenderRegistry::Get().cameras)
    if (c->enabled && (!best || c->depth > best->depth)) best = c;
  return best;
}

Matrix4x4 Camera::ViewMatrix() const {
  // Inverse of the camera's rigid world transform (scale ignored).
  Quaternion r = transform().rotation().inverse();
  Vector3 p = transform().position();
  Matrix4x4 rot = Matrix4x4::TRS({}, r, Vector3::one());
  // Undoing "rotate, then move by p" means moving by -p before the inverse rotation, hence the
  // rotated -p. An unrotated camera at z = -10 sees the world origin at z = 10, which the flip
  // below turns into -10, ahead of the camera for GL.
  Vector3 t = r * -p;
  rot.m[12] = t.x;
  rot.m[13] = t.y;
  rot.m[14] = t.z;
  // Our world looks down +z; GL looks down -z: flip z.
  Matrix4x4 flip;
  flip.m[10] = -1;
  return flip * rot;
}

Matrix4x4 Camera::ProjectionMatrix(float aspect) const {
  Matrix4x4 m;
  // The field of view is vertical and in degrees; the width follows from aspect. At 90 degrees the
  // half angle is 45, its tangent 1 and f is 1.
  float f = 1.0f / std::tan(fieldOfView * kDeg2Rad * 0.5f);
  float n = nearClipPlane, fa = farClipPlane;
  m.m[0] = f / aspect;
  m.m[5] = f;
  // Together with m[14] this maps the near plane to depth -1 and the far plane to 1 after the
  // division by w. For near 1 and far 3 the terms are -2 and -3: z = -1 gives (2 - 3) / 1 = -1, z
  // = -3 gives (6 - 3) / 3 = 1. The two planes must differ, or this divides by zero.
  m.m[10] = (fa + n) / (n - fa);
  m.m[11] = -1;
  m.m[14] = 2 * fa * n / (n - fa);
  m.m[15] = 0;
  return m;
}

// The result is in pixels with y growing upward, and its z is the distance ahead of the camera
// along its view axis. Behind the camera z is negative and x and y come out mirrored, so a caller
// must check z before using them.
Vector3 Camera::WorldToScreenPoint(Vector3 world) const {
  float aspect = Screen::height > 0 ? static_cast<float>(Screen::width) / static_cast<float>(Screen::height) : 1;
  Matrix4x4 vp = ProjectionMatrix(aspect) * ViewMatrix();
  Vector3 p = vp.MultiplyPoint(world);
  float w = vp.m[3] * world.x + vp.m[7] * world.y + vp.m[11] * world.z + vp.m[15];
  // A point level with the camera would divide by zero; it gets a tiny positive w and lands very
  // far off screen instead.
  if (std::fabs(w) < 1e-6f) w = 1e-6f;
  float ndcX = p.x / w, ndcY = p.y / w;
  return {(ndcX * 0.5f + 0.5f) * static_cast<float>(Screen::width), (ndcY * 0.5f + 0.5f) * static_cast<float>(Screen::height),
          w};
}

void RenderSettings::Reset() {
  fog = false;
  fogColor = Color::FromBytes(128, 128, 128);
  fogStartDistance = 0;
  fogEndDistance = 300;
}

void Shader::SetGlobalFloat(std::string_view name, float v) {
  auto& m = GlobalFloats();
  // The maps compare through std::less<>, so the lookup takes the string_view as it is and a
  // std::string is built only for a new name.
  if (auto it = m.find(name); it != m.end())
    it->second = v;
  else
    m.emplace(std::string(name), v);
}
float Shader::GetGlobalFloat(std::string_view name, float fallback) {
  auto& m = GlobalFloats();
  auto it = m.find(name);
  return it == m.end() ? fallback : it->second;
}
void Shader::SetGlobalColor(std::string_view name, Color c) {
  auto& m = GlobalColors();
  if (auto it = m.find(name); it != m.end())
    it->second = c;
  else
    m.emplace(std::string(name), c);
}
Color Shader::GetGlobalColor(std::string_view name, Color fallback) {
  auto& m = GlobalColors();
  auto it = m.find(name);
  return it == m.end() ? fallback : it->second;
}
const std::map<std::string, float, std::less<>>& Shader::Floats() { return GlobalFloats(); }

namespace {
std::vector<std::string>& PropertyNames() {
  static std::vector<std::string> names;
  return names;
}
}  // namespace

// IDs are positions in the name list plus one: the first name gets 1, and 0 is never handed out.
// Names are not removed, so an ID stays good for the whole run. The search is linear, so callers
// in a hot path do better to keep the ID.
int Shader::PropertyToID(std::string_view name) {
  auto& names = PropertyNames();
  for (size_t i = 0; i < names.size(); ++i)
    if (names[i] == name) return static_cast<int>(i) + 1;
  names.emplace_back(name);
  return static_cast<int>(names.size());
}
void Shader::SetGlobalFloat(int id, float v) {
  auto& names = PropertyNames();
  if (id >= 1 && static_cast<size_t>(id) <= names.size()) SetGlobalFloat(names[static_cast<size_t>(id) - 1], v);
}
float Shader::GetGlobalFloat(int id, float fallback) {
  auto& names = PropertyNames();
  if (id < 1 || static_cast<size_t>(id) > names.size()) return fallback;
  return GetGlobalFloat(names[static_cast<size_t>(id) - 1], fallback);
}
bool Shader::IsSupported(std::string_view shaderName) {
  // Kept in step with the desktop renderer's effect passes.
  static const char* const kShaders[] = {"Rollrun/Standard", "Rollrun/Luminosity"};
  for (const char* s : kShaders)
    if (shaderName == s) return true;
  return false;
}
// Clears the values only. PropertyNames keeps its entries, so IDs obtained earlier still stand for
// the same names.
void Shader::Reset() {
  GlobalFloats().clear();
  GlobalColors().clear();
}

// ---- trails ------------------------------------------------------------------------

void TrailRenderer::Reflect(FieldVisitor& v) {
  v.Field("time", time);
  v.Field("startWidth", startWidth);
  v.Field("endWidth", endWidth);
  v.Field("material", sharedMaterial);
  v.Field("emitting", emitting);
  v.Field("enabled", enabled);
  v.Field("startColor", startColor);
  v.Field("endColor", endColor);
}

void TrailRenderer::SetLive(bool live) {
  auto& list = RenderRegistry::Get().trails;
  if (live) {
    Clear();
    AddOnce(list, this);
  } else {
    RemoveFrom(list, this);
  }
}

// points_ is a ring: head_ is the slot written next, point(0) the oldest point kept and
// point(count_ - 1) the newest. Lowering count_ therefore drops the oldest without moving
// anything.
void TrailRenderer::Record() {
  // Drop points older than the trail's time.
  while (count_ > 0 && Time::time - point(0).time > time) --count_;
  // Comes after the ageing above, so a trail that stopped emitting still runs out.
  if (!emitting || !enabled) return;
  Vector3 p = transform().position();
  // Compares squared distance: a move of less than 0.001 units adds no point, so an object at rest
  // does not fill the ring.
  if (count_ > 0 && (point(count_ - 1).position - p).sqrMagnitude() < 1e-6f) return;
  // When the ring is full this overwrites the oldest point, and count_ stays at kMaxPoints.
  points_[head_] = {p, Time::time};
  head_ = (head_ + 1) % kMaxPoints;
  if (count_ < kMaxPoints) ++count_;
}

void TrailRenderer::Shift(Vector3 d) {
  // Also moves slots that hold no current point; they are written anew before they count again.
  for (Point& p : points_) p.position += d;
}

// ---- particles ---------------------------------------------------------------------

void ParticleSystem::Reflect(FieldVisitor& v) {
  v.Field("startLifetime", startLifetime);
  v.Field("startSpeed", startSpeed);
  v.Field("startSize", startSize);
  v.Field("startColor", startColor);
  v.Field("rateOverTime", rateOverTime);
  v.Field("burstCount", burstCount);
  v.Field("spread", spread);
  v.Field("loop", loop);
  v.Field("playOnAwake", playOnAwake);
  v.Field("simulationSpaceWorld", simulationSpaceWorld);
  v.Field("gravity", gravity);
  v.Field("material", sharedMaterial);
}

namespace {
size_t g_particleSystems = 0;  // that exist: the live list keeps room for them all
}

ParticleSystem::ParticleSystem() { KeepRoom(RenderRegistry::Get().particles, ++g_particleSystems); }
ParticleSystem::~ParticleSystem() { --g_particleSystems; }

void ParticleSystem::SetLive(bool live) {
  auto& list = RenderRegistry::Get().particles;
  if (live) {
    AddOnce(list, this);
    if (playOnAwake) Play();
  } else {
    RemoveFrom(list, this);
    playing_ = false;
    count_ = 0;
  }
}

// Particles in flight are kept, so playing a running system adds another burst to them. Only the
// fraction owed from rateOverTime starts over.
void ParticleSystem::Play() {
  playing_ = true;
  emitDebt_ = 0;
  if (burstCount > 0) Emit(burstCount);
}

// Without `clear`, particles in flight live out their time, since Simulate moves them whether or
// not the system is playing.
void ParticleSystem::Stop(bool clear) {
  playing_ = false;
  if (clear) count_ = 0;
}

void ParticleSystem::Emit(int n) {
  Vector3 origin = transform().position();
  Quaternion rot = transform().rotation();
  // Particles beyond kMaxParticles are dropped without a random draw, so capacity also affects the
  // shared sequence. The three draws sit in braces, which evaluate left to right; their order is
  // part of what makes runs repeat.
  for (int i = 0; i < n && count_ < kMaxParticles; ++i) {
    // A cone around local z, widening with `spread`; the shared generator keeps runs repeatable.
    Vector3 dir{Random::Range(-1.0f, 1.0f) * spread, Random::Range(-1.0f, 1.0f) * spread, 1.0f - spread * Random::value()};
    // Normalized so that `spread` changes the direction but not the speed. With spread 0 the
    // vector is (0, 0, 1), straight along local z.
    dir = rot * dir.normalized();
    particles_[count_++] = {origin, dir * startSpeed * speedMultiplier, 0, startLifetime, startSize, startColor};
  }
}

void ParticleSystem::Simulate(float dt) {
  if (playing_ && rateOverTime > 0) {
    // Carries the fraction of a particle over to the next step. At 6 per second and dt 0.25, 1.5
    // are owed: one is emitted and 0.5 kept, so the next step emits two.
    emitDebt_ += rateOverTime * dt;
    int n = static_cast<int>(emitDebt_);
    emitDebt_ -= static_cast<float>(n);
    Emit(n);
  }
  // Packs the survivors in place and in order; w never passes i, so no unread particle is
  // overwritten. Those emitted just above are included and age by dt at once.
  size_t w = 0;
  for (size_t i = 0; i < count_; ++i) {
    Particle p = particles_[i];
    p.age += dt;
    if (p.age >= p.lifetime) continue;
    // Velocity changes before position, so gravity acts within the same step: from rest, gravity
    // 10 and dt 0.1 give a speed of -1 and a drop of 0.1.
    p.velocity.y -= gravity * dt;
    p.position += p.velocity * dt;
    particles_[w++] = p;
  }
  count_ = w;
  // Only burst systems end here. With a rate above zero, count_ may be 0 merely between two
  // emissions.
  if (!loop && playing_ && count_ == 0 && rateOverTime <= 0) playing_ = false;
}

void ParticleSystem::Shift(Vector3 d) {
  for (size_t i = 0; i < count_; ++i) particles_[i].position += d;
}

void TextMesh::Reflect(FieldVisitor& v) {
  v.Field("text", text);
  v.Field("color", color);
  v.Field("characterSize", characterSize);
  v.Field("fontSize", fontSize);
  v.Field("anchor", anchor);
  v.Field("enabled", enabled);
}

void TextMesh::SetLive(bool live) {
  auto& list = RenderRegistry::Get().texts;
  if (live)
    RenderRegistry::Add(list, this);
  else
    RenderRegistry::Remove(list, this);
}

template <class T>
void RenderRegistry::Add(std::vector<T*>& list, T* item) {
  // registryIndex_ is the item's position in its list, or negative when it is in none, so adding
  // twice does nothing.
  if (item->registryIndex_ >= 0) return;
  item->registryIndex_ = static_cast<int>(list.size());
  list.push_back(item);
}

template <class T>
void RenderRegistry::Remove(std::vector<T*>& list, T* item) {
  // Fills the gap with the last item, so removal takes constant time but does not keep order.
  // Removing A from A, B, C leaves C, B, with C's index now 0. The item must be in this very list,
  // since its index is used unchecked.
  int i = item->registryIndex_;
  if (i < 0) return;
  T* last = list.back();
  list[static_cast<size_t>(i)] = last;
  last->registryIndex_ = i;
  list.pop_back();
  // Must come last: when the item is itself the last one, the line that updates
  // last->registryIndex_ has just written its old index back.
  item->registryIndex_ = -1;
}

RenderRegistry& RenderRegistry::Get() {
  static RenderRegistry r;
  return r;
}

void UpdateRenderEffects(float dt) {
  auto& r = RenderRegistry::Get();
  // A trail is only a picture of where its object was: without frames to draw, none is kept.
  if (Application::drawsFrames)
    for (size_t i = 0; i < r.trails.size(); ++i) r.trails[i]->Record();
  // Runs even when no frames are drawn, because emission draws from the shared Random and skipping
  // it would change later results. A dt of 0 leaves particles as they are.
  if (dt > 0)
    for (size_t i = 0; i < r.particles.size(); ++i) r.particles[i]->Simulate(dt);
}

}  // namespace engine
