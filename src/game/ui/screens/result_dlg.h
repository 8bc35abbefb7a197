// ResultDlg: the screen at the end of a run. When it opens it pays the run's pickups into
// the saved totals (once), updates the difficulty column, offers one of four extra rewards,
// shows the endless panel or one of the level panels (passed, failed), and after a new best
// pays the score band's reward and checks the player's title level.
//
// Its buttons are bound to it by method: the offers "Btn0".."Btn3" through "onBtnLisenter",
// the endless panel's "BtnRestartClick" and "BackMain".
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/animation.h"
#include "engine/object.h"
#include "engine/routine.h"
#include "engine/ui/ui.h"
#include "game/ui/ui_dlg.h"

class GameContext;
class NumRoll;

// The offer weights in percent; the last offer takes what is left of 100.
struct BtnRandomNum {
  int Btn0 = 20;
  int Btn1 = 40;
  int Btn2 = 35;
  int Btn3 = 5;  // not read
  void Reflect(engine::FieldVisitor& v);
};

class ResultDlg : public UIDlg {
 public:
  engine::Ref<engine::Text> maxScore;
  engine::Ref<engine::Animation> ResultDlgAnim;  // "ResultDlgAnim" and "newScore"
  engine::Ref<engine::Transform> Control;
  engine::Ref<engine::GameObject> newScore;
  std::vector<int> numList;
  std::vector<engine::Ref<engine::GameObject>> BtnList;  // "Btn0".."Btn3"
  engine::Ref<engine::Animation> ScoreReward;            // "ScoreRewardAnim"
  engine::Ref<engine::Text> scoreRewardText;
  engine::Ref<engine::Text> score;
  BtnRandomNum btnRandomNum;
  engine::Ref<engine::GameObject> ShowPlayer, ShowPlayer2, ShowPlayer3;
  std::string showPlayerName;
  int showPlayerId = 0;
  engine::Ref<engine::GameObject> control;  // the endless panel
  engine::Ref<engine::GameObject> successControl, failControl;
  std::vector<engine::Ref<engine::GameObject>> SuccessBtnList, FailBtnList;
  engine::Ref<NumRoll> numRoll;  // counts the diamond label up during a score reward
  // The run's figures on the panels (score and diamonds of the run).
  std::vector<engine::Ref<engine::Text>> runScoreTexts, runDiamondsTexts;

  // The offer last drawn (0..3).
  int offer() const { return offer_; }

  void onBtnLisenter(const std::string& name);
  void BtnRestartClick();
  void BackMain();
  void RandomBtn();
  void Unlock2();
  void Unlock(const std::string& type, bool reduce);
  void Btn3Click();
  void ShowRanking();
  // Hides the run HUD and starts a checkpoint run of the level in "nowCheckpointNum".
  static void StartCheckpointRun(GameContext& ctx);
  // The difficulty column between runs, from the finished run's score.
  static void JudgeSpeedId(GameContext& ctx, int score);
  // The title level reached with best score `m` (0..6).
  static int LevelIndex(GameContext& ctx, int m);

  void Reflect(engine::FieldVisitor& v) override;
  bool OnUIEvent(std::string_view method, engine::GameObject& sender) override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  void PayRun();
  engine::Routine Opening();
  engine::Routine ScoreRewardRoutine();
  engine::Routine LevelCheck();
  void NewBest();
  void GiveSkin(int skin);
  bool HaveVideo() const;
  void PlayEffect(const std::string& name) const;
  int offer_ = 0;
};
