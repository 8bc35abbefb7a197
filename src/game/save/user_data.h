// UserData: the player profile. One scene component, its context's profile(), that
// mirrors the save keys the game reads often (copied by Refresh), holds the values of the
// current run and of the reward being shown, applies the chosen skin, works out the level
// title, keeps the local ranking and grants the first-start gifts.
//
// State is private: other parts read it through getters named after the design's fields,
// set the few values they own through SetX, and change counts through the operations
// below (AddRunDiamonds, AddOvertake, TakeAIName...). The design's names stay the
// reflected field keys, in its order, with its initial values. Calls into the UI
// controller, the reward popup and the colour-theme holder go through the scene's
// GameContext (uiController, rewardPopup, skyTheme) and
// are skipped while those are not in the game.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/math.h"
#include "engine/render.h"
#include "game/save/rank_data.h"

class GameData;

class UserData : public engine::Behaviour {
 public:
  // The scene's references: skin materials, trail pictures and colours, the death-burst
  // materials, the rivals' speed bands and the daily gold-pig goals. Filled by the scene
  // set-up (reflected fields, or ProfileSceneData through FillSceneLists); read-only to
  // the rest of the game.
  struct SceneLists {
    std::vector<std::shared_ptr<engine::Material>> PlayerMaterial;  // one per skin
    std::shared_ptr<engine::Material> TailMaterial;
    std::vector<std::string> TailSprite;                            // one trail texture path per skin
    std::vector<std::shared_ptr<engine::Material>> MaterialSiWang;  // the 2 death-burst materials
    std::vector<engine::Color> YuanTexture;                         // one colour per skin, entry 60 for theme 8
    std::vector<int> AISpeedLoad;                                   // 7 base speeds of the rivals
    std::vector<int> mTranscendNun;                                 // 7 rising overtake counts
    std::vector<int> targetDayNumList;                              // the four daily gold-pig goals
  };
  const SceneLists& scene() const { return scene_; }
  // Fills each list (and the trail material) that is still empty from `from`; a trail
  // material taken here shows the first skin's trail, as the profile's own does on waking.
  void FillSceneLists(const SceneLists& from);

  // ---- state, by the design's names ----
  const std::string& firstTime() const { return firstTime_; }
  const std::string& NowPlayer() const { return NowPlayer_; }
  int NowMaterialID() const { return NowMaterialID_; }
  const std::shared_ptr<engine::Material>& NowMaterial() const { return NowMaterial_; }
  int randomPlayer() const { return randomPlayer_; }
  bool first() const { return first_; }
  bool PlaySoundMaxScore() const { return PlaySoundMaxScore_; }
  const std::string& type() const { return type_; }
  int num() const { return num_; }
  bool newScore() const { return newScore_; }
  const std::string& myrankIndex() const { return myrankIndex_; }
  int ReviveTime() const { return ReviveTime_; }
  int time1() const { return time1_; }
  int time2() const { return time2_; }
  const std::string& Teaching() const { return Teaching_; }
  int EveryDayNumPlayer() const { return EveryDayNumPlayer_; }
  int scoreReward() const { return scoreReward_; }
  int noFiveHundred() const { return noFiveHundred_; }
  const std::string& Lv() const { return Lv_; }
  int speedId() const { return speedId_; }
  const std::vector<rankData>& localRankData() const { return localRankData_; }
  const std::vector<int>& mScoreList() const { return mScoreList_; }
  const std::vector<float>& _mScoreList() const { return _mScoreList_; }
  int randomNum() const { return randomNum_; }
  const std::vector<int>& AINameID() const { return AINameID_; }
  int transcendNun() const { return transcendNun_; }
  const std::vector<int>& rankingNameID() const { return rankingNameID_; }
  int nowCheckpointNum() const { return nowCheckpointNum_; }
  const std::string& gameType() const { return gameType_; }
  bool endRoad() const { return endRoad_; }
  const std::string& fristControl() const { return fristControl_; }
  const ::NowCheckpointOk& NowCheckpointOk() const { return NowCheckpointOk_; }
  int NoCheckpoint() const { return NoCheckpoint_; }
  const std::string& guideEndless() const { return guideEndless_; }
  int targetPigNumDay() const { return targetPigNumDay_; }
  int targetPigNumWeek() const { return targetPigNumWeek_; }
  int weekDiamonds() const { return weekDiamonds_; }
  int pigNumDay() const { return pigNumDay_; }
  int pigNumWeek() const { return pigNumWeek_; }
  bool dayBool() const { return dayBool_; }
  bool weekBool() const { return weekBool_; }
  bool showBanner() const { return showBanner_; }
  bool firstEndless() const { return firstEndless_; }
  bool firstPag() const { return firstPag_; }
  int adTimeNum() const { return adTimeNum_; }
  const std::string& adShowTime() const { return adShowTime_; }
  bool hideObj2() const { return hideObj2_; }
  int _nowSongaterialID() const { return _nowSongaterialID_; }
  const std::string& showFPS() const { return showFPS_; }
  bool comment() const { return comment_; }
  int endlessNum() const { return endlessNum_; }
  int runTime() const { return runTime_; }
  int oneAddDiamonds() const { return oneAddDiamonds_; }
  int oneAddPig() const { return oneAddPig_; }
  // The colour theme last applied by Refresh ("NewSkyColor"); the colour-theme holder gets
  // it through the context's skyTheme().
  int skyTheme() const { return skyTheme_; }

  // ---- values other parts set ----
  void SetFirstTime(std::string v) { firstTime_ = std::move(v); }
  void SetPlaySoundMaxScore(bool v) { PlaySoundMaxScore_ = v; }
  void SetType(std::string v) { type_ = std::move(v); }
  void SetNum(int v) { num_ = v; }
  void SetNewScore(bool v) { newScore_ = v; }
  void SetReviveTime(int v) { ReviveTime_ = v; }
  void SetScoreReward(int v) { scoreReward_ = v; }
  void SetLv(std::string v) { Lv_ = std::move(v); }
  void SetSpeedId(int v) { speedId_ = v; }
  void SetRandomNum(int v) { randomNum_ = v; }
  void SetTranscendNun(int v) { transcendNun_ = v; }
  void SetNowCheckpointNum(int v) { nowCheckpointNum_ = v; }
  void SetGameType(std::string v) { gameType_ = std::move(v); }
  void SetFristControl(std::string v) { fristControl_ = std::move(v); }
  void SetNoCheckpoint(int v) { NoCheckpoint_ = v; }
  void SetGuideEndless(std::string v) { guideEndless_ = std::move(v); }
  void SetShowBanner(bool v) { showBanner_ = v; }
  void SetFirstEndless(bool v) { firstEndless_ = v; }
  void SetFirstPag(bool v) { firstPag_ = v; }
  void SetAdTimeNum(int v) { adTimeNum_ = v; }
  void SetHideObj2(bool v) { hideObj2_ = v; }
  void SetNowSongaterialID(int v) { _nowSongaterialID_ = v; }
  void SetEndlessNum(int v) { endlessNum_ = v; }
  void SetSkyTheme(int v) { skyTheme_ = v; }

  // ---- run counts and lists ----
  // The checkpoint state at a checkpoint run's start: not passed, level nowCheckpointNum.
  void StartCheckpointRun() { NowCheckpointOk_ = {false, nowCheckpointNum_}; }
  void SetCheckpointPassed(bool ok) { NowCheckpointOk_.ok = ok; }
  // What the run picked up, paid into the store at the result screen.
  void AddRunDiamonds(int n) { oneAddDiamonds_ += n; }
  void AddRunPigs(int n) { oneAddPig_ += n; }
  void ClearRunTakings() { oneAddDiamonds_ = 0, oneAddPig_ = 0; }
  // The gold-pig counts the HUD shows while pigs land.
  void SetPigNums(int day, int week) { pigNumDay_ = day, pigNumWeek_ = week; }
  // Rivals overtaken (+1) or lost again (-1) in this run; returns the new count.
  int AddOvertake(int delta) { return transcendNun_ += delta; }
  // One revive of this run used.
  void UseRevive() { --ReviveTime_; }
  // One more run started ("runTime"); returns the new count.
  int CountRun() { return ++runTime_; }
  // The rivals' name plates in use this run.
  bool AINameTaken(int index) const;
  void TakeAIName(int index) { AINameID_.push_back(index); }
  void ReleaseAIName(int index);
  void ClearAINames() { AINameID_.clear(); }
  // Replaces the local ranking in memory (the stored one is the caller's to write).
  void SetLocalRanking(std::vector<rankData> rows) { localRankData_ = std::move(rows); }
  // A ranking name (its table Index) given out, so no rival of the local ranking shares it.
  void TakeRankingName(int index) { rankingNameID_.push_back(index); }
  // Forgets the local ranking (the stored one is emptied by the caller).
  void ClearLocalRanking() { localRankData_.clear(), mScoreList_.clear(); }
  // The result screen's re-entry of the player: the row at 1-based `place` (the stored
  // "myrankIndex") leaves and `me` is appended; nothing when `place` is outside the list.
  void RequeuePlayerRow(int place, rankData me);

  void Refresh();
  void ChangeColor();
  void SaveLv();
  // `act` runs after the sort when given (no caller gives one).
  void ChangeLocalRankData(int startLv, int EndLv, std::function<void()> act = {});
  void mSort();
  void GiveDiamonds(int num2);
  void AddDiamonds(int _num2);
  void AddPigNum(int _num2);
  // Nothing drives it (docs/save-and-config.md): its stamp would overwrite the red
  // packet's "ReceiveTime".
  void SaveExitGameTime();

  void Awake() override;
  void Start() override;
  void OnDestroy() override;
  void Reflect(engine::FieldVisitor& v) override;

  // The death-burst colour entry Refresh uses: 60 with theme 8 for the skins that would
  // vanish on its background, else the skin's own.
  static int DeathBurstColourIndex(int theme, int materialId);

 private:
  GameData& Store() const;
  rankData PlayerRow() const;
  bool LoadRanking(const std::string& json);

  SceneLists scene_;
  std::string firstTime_;
  std::string NowPlayer_ = "Player01";
  int NowMaterialID_ = 0;
  std::shared_ptr<engine::Material> NowMaterial_;
  int randomPlayer_ = 0;
  bool first_ = true;
  bool PlaySoundMaxScore_ = false;
  std::string type_;
  int num_ = 0;
  bool newScore_ = false;
  std::string myrankIndex_ = "0";
  int ReviveTime_ = 0;
  int time1_ = 0;
  int time2_ = 0;
  std::string Teaching_ = "false";
  int EveryDayNumPlayer_ = 2;
  int scoreReward_ = 0;
  int noFiveHundred_ = 0;
  std::string Lv_;
  int speedId_ = 0;
  std::vector<rankData> localRankData_;
  std::vector<int> mScoreList_;
  std::vector<float> _mScoreList_;
  int randomNum_ = 139;
  std::vector<int> AINameID_;
  int transcendNun_ = 0;
  std::vector<int> rankingNameID_;
  int nowCheckpointNum_ = 0;
  std::string gameType_ = "Endless";
  bool endRoad_ = false;
  std::string fristControl_ = "false";
  ::NowCheckpointOk NowCheckpointOk_;
  int NoCheckpoint_ = 0;
  std::string guideEndless_ = "false";
  int targetPigNumDay_ = 0;
  int targetPigNumWeek_ = 0;
  int weekDiamonds_ = 0;
  int pigNumDay_ = 0;
  int pigNumWeek_ = 0;
  bool dayBool_ = false;
  bool weekBool_ = false;
  bool showBanner_ = false;
  bool firstEndless_ = false;
  bool firstPag_ = false;
  int adTimeNum_ = 0;
  std::string adShowTime_;
  bool hideObj2_ = false;
  int _nowSongaterialID_ = 0;
  std::string showFPS_ = "0";
  bool comment_ = false;
  int endlessNum_ = 0;
  int runTime_ = 0;
  int oneAddDiamonds_ = 0;
  int oneAddPig_ = 0;
  int skyTheme_ = 0;
};
