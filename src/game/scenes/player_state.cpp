#include "game/scenes/player_state.h"

#include <cstring>
#include <string>

#include "engine/object.h"
#include "engine/reflect.h"
#include "engine/scene.h"
#include "engine/time.h"

namespace {
// Reads one reflected bool of a component by field name.
class BoolReader final : public engine::FieldVisitor {
 public:
  explicit BoolReader(const char* name) : name_(name) {}
  bool found = false, value = false;
  void Field(const char* n, bool& v) override {
    if (!found && std::strcmp(n, name_) == 0) found = true, value = v;
  }
  void Field(const char*, int&) override {}
  void Field(const char*, float&) override {}
  void Field(const char*, double&) override {}
  void Field(const char*, std::string&) override {}
  void Field(const char*, engine::Vector2&) override {}
  void Field(const char*, engine::Vector3&) override {}
  void Field(const char*, engine::Quaternion&) override {}
  void Field(const char*, engine::Color&) override {}
  void FieldRef(const char*, engine::RefSlot&) override {}
  void FieldList(const char*, engine::ListSlot&) override {}
  void FieldStruct(const char*, engine::StructSlot&) override {}
  void FieldAsset(const char*, engine::AssetSlot&) override {}

 private:
  const char* name_;
};

struct Cache {
  engine::Ref<engine::Component> player;
  engine::Scene* scene = nullptr;
  int lookedAt = -1000;
};
Cache g_cache;
PlayerRunningFn g_source = nullptr;
}  // namespace

void SetPlayerRunningSource(PlayerRunningFn fn) { g_source = fn; }

// The ball controller is found by its registered name, so the effects need nothing from
// the run code but its reflected "death" flag. A missing controller is looked for again at
// most twice a second.
bool PlayerRunning() {
  if (g_source) return g_source();
  engine::Scene* scene = engine::Scene::Current();
  if (scene != g_cache.scene) g_cache = Cache{{}, scene, -1000};
  if (!scene) return false;
  if (!g_cache.player && engine::Time::frameCount - g_cache.lookedAt >= 30) {
    g_cache.lookedAt = engine::Time::frameCount;
    scene->ForEachObject([](engine::GameObject& o) {
      if (g_cache.player) return;
      for (auto& c : o.components())
        if (std::strcmp(c->TypeName(), "PlayerControl") == 0) g_cache.player = c.get();
    });
  }
  engine::Component* p = g_cache.player.get();
  if (!p) return false;
  BoolReader r("death");
  p->Reflect(r);
  return r.found && !r.value;
}
