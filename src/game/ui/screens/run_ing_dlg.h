// RunIngDlg: the HUD of a run. It shows the rivals overtaken, today's gold pigs, the
// level's progress (checkpoint mode) or the band of player levels (endless mode), the
// ball's place among the rivals, animates the overtake counter and owns the pause dialog
// with its resume count-down and its way back to the menu.
//
// The HUD stays shown behind the result screens at the end of a run, so some per-frame
// rules look at whether the result dialog is shown.
#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/animation.h"
#include "engine/math.h"
#include "engine/ui/ui.h"
#include "engine/ui/widgets.h"
#include "game/context/services.h"
#include "game/ui/ui_dlg.h"

class CheckpointConfig;
class LevelConfig;

// One racer in the place computation: the world z of a rival or of the ball.
struct runingRankData {
  float score = 0;
  // Furthest ahead first: 1 when `other` is absent, else the comparison of other's score
  // with this one's.
  int CompareTo(const runingRankData* other) const {
    if (!other) return 1;
    return other->score < score ? -1 : (other->score > score ? 1 : 0);
  }
};

// The endless-mode progress group, set up in the scene.
struct EndlessSliderObj {
  engine::Ref<engine::GameObject> endlessSliderObj;
  engine::Ref<engine::Slider> endlessSlider;
  engine::Ref<engine::Image> NowLvImg;
  engine::Ref<engine::Image> NextLvImg;
  std::vector<std::string> LvSpriteList;  // 7 level icons (sprite names), 0 to 6
  void Reflect(engine::FieldVisitor& v);
};

class RunIngDlg : public UIDlg, public RunHud {
 public:

  engine::Ref<engine::Text> RunMi;
  engine::Ref<engine::GameObject> MaxScoreObj;
  engine::Ref<engine::Text> MaxScoreSlider;
  engine::Ref<engine::Slider> slider;
  int maxScore = 0;
  engine::Ref<engine::GameObject> PlayerMaterial, PlayerMaterial2;
  engine::Ref<engine::GameObject> StopDlg;
  bool isPause = false, isFocus = false;
  engine::Ref<engine::GameObject> CountDownAnim;
  engine::Ref<engine::Button> StopBtn;
  std::vector<engine::Transform*> listPlayer;  // the rivals, refreshed by InitInfo
  std::vector<runingRankData> numlist;
  int rankNum = 0;
  engine::Ref<engine::Text> rankNumText;
  engine::Ref<engine::Text> transcendText;
  engine::Ref<engine::Animation> TranscendAnim;
  std::shared_ptr<::CheckpointConfig> checkpointConfig;
  int checkpointNumber = 0;
  engine::Ref<engine::Transform> runMiAnim;
  engine::Ref<engine::GameObject> SuccessControl, FailControl;
  EndlessSliderObj endlessSliderObj;
  float _score = 0;
  std::shared_ptr<::LevelConfig> LevelConfig;
  engine::Ref<engine::GameObject> speedInfo;
  engine::Ref<engine::Text> pigNum;
  engine::Ref<engine::Text> nowNum, nextNum;
  engine::Ref<engine::GameObject> stopBtn;
  int _transcendnum = 0;
  engine::Vector3 start_v3{1, 1, 1};
  engine::Vector3 move_Top{-11, 560, 0};
  engine::Vector3 move_Botton{-11, 300, 0};
  engine::Vector3 move_Center{-11, 420, 0};
  int moveSpeed = 7;
  float _value = 0;
  int _index = 0, _index2 = 0;

  void InitInfo() override;
  void onBtnLisenter(engine::GameObject& btn);
  void Hide();  // ends a pause; the count-down calls it when it has played
  void _Ranking();
  void RefreshSlider();
  void EndlessSliderInfo();
  void MoveRunMi();

  void Reflect(engine::FieldVisitor& v) override;
  bool OnUIEvent(std::string_view method, engine::GameObject& sender) override;
  bool OnMessage(std::string_view method, std::string_view argument) override;
  void Awake() override;
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void Update() override;

 private:
  bool ResultShown() const;
  void ShowPlace(bool on);  // the place label and its pill
  const std::string& PlaceLabel(int place);  // "1st", "2nd"...: made once each
  // Shows `value` followed by `suffix` on `text`; the label is made again only when the value
  // (or the label, changed by someone else) is not what was last shown.
  struct ShownNumber {
    int value = 0;
    std::string label;
    bool shown = false;
  };
  static void ShowNumber(const engine::Ref<engine::Text>& text, ShownNumber& shown, int value, const char* suffix);
  std::vector<engine::Transform*> scratch_;
  std::vector<float> rivalZ_;
  std::vector<std::string> placeLabels_;
  ShownNumber shownScore_, shownTranscend_, shownPigs_;
};

// On the resume count-down: its clip's last event calls Hide, which ends the pause.
class CountDownAnim : public engine::Behaviour {
 public:
  engine::Ref<::RunIngDlg> RunIngDlg;
  void Hide() {
    if (::RunIngDlg* d = RunIngDlg.get()) d->Hide();
  }
  void Reflect(engine::FieldVisitor& v) override;
  bool OnMessage(std::string_view method, std::string_view argument) override;
  void OnEnable() override { watching_ = true; }
  void Update() override;

 private:
  bool watching_ = false;
};
