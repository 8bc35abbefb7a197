// TranscendPool: makes the overtake notices. Notices come in two slots; every third
// overtake in a row shows none, so at most two cards are on screen.
#pragma once
#include <string>
#include <vector>

#include "engine/math.h"

#include "game/context/game_context.h"
#include "engine/object.h"
#include "game/foundation/base_behavior.h"

class Pool_Comp;
class TranscendItem;

class TranscendPool : public BaseBehavior {
 public:

  std::string item;  // resource path of the notice template
  Pool_Comp* m_compPool = nullptr;
  std::vector<std::string> str;  // phrases
  std::vector<engine::Ref<TranscendItem>> objList;  // notices out since the HUD was last shown
  int num = 0;  // slot counter
  float _x = 37;

  void Create();
  // What the run HUD does when it is shown (a fresh list) and hidden (every notice back).
  void ClearList() { objList.clear(); }
  void RestoreAll();

  void Reflect(engine::FieldVisitor& v) override;
  void OnDestroy() override {
    GameContext::Of(*this).transcendPool.Unbind(this);
  }

 protected:
  void OnInitFirst() override;
  void OnInitSecond() override {}
  void OnUpdate() override {}

 private:
  const engine::Vector3 containerPosition_{0, 0, 0};
  const engine::Vector3 scale_{1, 1, 1};
};
