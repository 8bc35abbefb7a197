// LeveInfoDlg: the player's level card, opened from the rankings: name, avatar, the level
// title and badge of the best score, the progress to the next level, and the seven levels'
// score ranges. Filled each time it is shown.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/object.h"
#include "engine/ui/ui.h"
#include "engine/ui/widgets.h"
#include "game/ui/ui_dlg.h"

class LeveInfoDlg : public UIDlg {
 public:
  engine::Ref<engine::Image> head;
  engine::Ref<engine::Text> Name;
  engine::Ref<engine::Text> leve;
  engine::Ref<engine::Image> leveImage;
  engine::Ref<engine::Text> LvScore;
  engine::Ref<engine::Slider> LvSlider;
  std::vector<std::string> lvImageList;    // badge sprites, one per level (7)
  std::vector<std::string> headImageList;  // avatar sprites
  std::vector<engine::Ref<engine::Text>> NumList;  // the score range of each level (7)
  // The title row of each level, marked while it is the player's (may be empty).
  std::vector<engine::Ref<engine::GameObject>> currentMarks;

  void Initi();
  void CloseBtn();

  void Reflect(engine::FieldVisitor& v) override;
  bool OnUIEvent(std::string_view method, engine::GameObject& sender) override;
  void OnEnable() override { Initi(); }
};
