// SetUpDlg: the settings page. Four switches (music, sound effects, vibration and a
// two-state sky colour), a reset of the two audio switches and the way to the help page.
//
// A switch's state lives only in its saved key ("Music", "Sound", "Shock", "NewSkyColor";
// 1 means off, or sky colour 1); the page re-reads them every time it is shown. Each switch
// has two pictures: entry 0 for state 0, entry 1 for state 1.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/object.h"
#include "game/ui/ui_dlg.h"

class SetUpDlg : public UIDlg {
 public:
  std::vector<engine::Ref<engine::GameObject>> MusicImg, SoundImg, ShockImg, ChangeSkyImg;

  // Shows the four switches as saved.
  void Init();
  // Shows switch `name`; with `change`, flips it first (any value but 1 counts as 0).
  void ShowAndHide(const std::string& name, bool change);
  void onBtnLisenter(engine::GameObject& btn);
  int GetInt(const std::string& name) const;
  void SetInt(const std::string& name, int num);

  void Reflect(engine::FieldVisitor& v) override;
  bool OnUIEvent(std::string_view method, engine::GameObject& sender) override;
  void OnEnable() override { Init(); }

 private:
  void PlayEffect(const std::string& name) const;
};
