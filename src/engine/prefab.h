// Prefabs: object trees stored as JSON under assets/, loaded by path and cached.
//
// A node: {"name", "active", "layer" (number or layer name), "tag", "position",
// "rotation" (Euler degrees, or x,y,z,w), "scale", "components": [{"type": "...", fields}],
// "children": [nodes]}. A node may also be {"prefab": "path", ...overrides} to place a copy
// of another prefab (name, transform, active, extra components and children override).
// A prefab that places itself, directly or through others, is reported with the chain of
// files and that copy is left out; nodes deeper than 64 levels, counted across every
// nested file, are reported and left out.
// Reference fields hold a path relative to the prefab's root ("Ball/Trail", "." for the
// root itself) or, with a leading "/", a path from a scene root. Unknown component types
// and bad fields are logged with the file and the node's path, and loading goes on.
#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/game_object.h"
#include "engine/object.h"

namespace engine {

struct PrefabData;

class Prefab : public Object {
 public:
  explicit Prefab(std::string path, std::unique_ptr<PrefabData> data);
  ~Prefab() override;
  const std::string& path() const { return path_; }
  const std::string& name() const { return name_; }
  const PrefabData& data() const { return *data_; }

 private:
  std::string path_;
  std::string name_;
  std::unique_ptr<PrefabData> data_;
};

namespace Resources {
// "Prefab/GRUNP/Role1/RoadPerfad1" -> assets/Prefab/GRUNP/Role1/RoadPerfad1.json.
// Null (and an error line) when missing or unreadable. Cached for the process.
Prefab* Load(std::string_view path);
// Parses prefab JSON text directly (tests, generated content).
std::unique_ptr<Prefab> FromJsonText(std::string_view text, std::string path = "<memory>");
void ClearCache();
}  // namespace Resources

// A copy of a prefab, named "<name>(Clone)", under `parent` (or at the top level).
GameObject* Instantiate(const Prefab& prefab, Transform* parent = nullptr, bool worldPositionStays = false);
// Either a prefab or a live object.
GameObject* InstantiateAny(Object& original, Transform* parent = nullptr, bool worldPositionStays = false);

// Builds a scene's roots from a scene file ({"roots": [nodes]}) into the current scene,
// keeping the names as written. Returns the roots, or an empty list after logging an error.
std::vector<GameObject*> LoadSceneFile(std::string_view path);
std::vector<GameObject*> LoadSceneJsonText(std::string_view text, std::string_view path = "<memory>");

}  // namespace engine
