// Small helpers the menu's screens share: showing an object and setting a label through
// references that may be empty.
#pragma once
#include <string>

#include "engine/game_object.h"
#include "engine/object.h"
#include "engine/ui/ui.h"

namespace screen {

inline void SetActive(const engine::Ref<engine::GameObject>& o, bool on) {
  if (engine::GameObject* g = o.get()) g->SetActive(on);
}
inline void SetText(const engine::Ref<engine::Text>& t, const std::string& s) {
  if (engine::Text* x = t.get()) x->text = s;
}

}  // namespace screen
