// ShowLvAddDlg: the level-up dialog. It shows the title level the best score reached, and
// when closed rebuilds the local ranking for that level's band. Its close button is bound
// to "BtnClose".
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/object.h"
#include "engine/ui/ui.h"
#include "game/ui/ui_dlg.h"

class ShowLvAddDlg : public UIDlg {
 public:
  std::vector<std::string> LvSpriteList;  // one title picture per level
  engine::Ref<engine::Image> LvImage;
  engine::Ref<engine::GameObject> BG;
  engine::Ref<engine::Text> Name;
  int maxLvScore = 0;
  int index = 0;

  void BtnClose();

  void Reflect(engine::FieldVisitor& v) override;
  bool OnUIEvent(std::string_view method, engine::GameObject& sender) override;
  void OnEnable() override;
  void Update() override;

 private:
  void EmptyRanking();
};
