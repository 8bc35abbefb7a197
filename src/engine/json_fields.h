// JSON views of reflected fields, for prefab loading and state dumps. Includes the JSON
// library: include this only from .cpp files that need it.
#pragma once
#include <nlohmann/json.hpp>
#include <string>

#include "engine/component.h"
#include "engine/math.h"

namespace engine {

// Every reflected field of `c`; references become scene paths ("Root/Child") or null.
nlohmann::json FieldsToJson(Component& c);

nlohmann::json ToJson(Vector3 v);
nlohmann::json ToJson(Color c);
bool FromJson(const nlohmann::json& j, Vector3& v);
bool FromJson(const nlohmann::json& j, Vector2& v);
bool FromJson(const nlohmann::json& j, Color& c);
bool FromJson(const nlohmann::json& j, Quaternion& q);  // Euler degrees [x,y,z] or [x,y,z,w]

}  // namespace engine
