// RankItem: one row of the rankings list (place, level badge, avatar, name, score), the
// top three places in their own colours and the player's own row highlighted.
#pragma once
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/math.h"
#include "engine/object.h"
#include "engine/ui/ui.h"
#include "game/save/rank_data.h"

class RankItem : public engine::Behaviour {
 public:
  std::vector<std::string> AvatarImage;  // avatar sprites by avatar number
  engine::Ref<engine::Text> RankIndex, NickName, Score;
  engine::Ref<engine::Image> AvatarID;
  std::vector<engine::Color> textColor;  // places 1, 2, 3, then every other place
  engine::Ref<engine::GameObject> Bg;    // the highlight of the player's row
  std::vector<std::string> leveSprite;   // level badges by level number
  engine::Ref<engine::Image> leveImage;
  int myrankIndex = 0;  // the player's place as last read

  // Fills the row with `data` at place `value` (counted from 1). A row of the world list
  // is never the player's highlighted row: its places are not the local ranking's.
  void InitInfo(const rankData& data, int value, bool local = true);

  void Reflect(engine::FieldVisitor& v) override;
};

// The colour of place `place` from a list of four (places 1, 2, 3, others); white when the
// list is short.
engine::Color PlaceColour(const std::vector<engine::Color>& colours, int place);
