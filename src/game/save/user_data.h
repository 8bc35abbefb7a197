// UserData: the player profile. One scene component, its context's profile(), that
// mirrors the save keys the game reads often (copied by Refresh), holds the values of the
// current run and of the reward being shown, applies the chosen skin, works out the level
// title, keeps the local ranking and grants the first-start gifts.
//
// Fields keep the design's names and initial values, in its order. Calls into the UI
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
  std::string firstTime;
  std::string NowPlayer = "Player01";
  std::vector<std::shared_ptr<engine::Material>> PlayerMaterial;  // scene: one per skin
  int NowMaterialID = 0;
  std::shared_ptr<engine::Material> NowMaterial;
  int randomPlayer = 0;
  bool first = true;
  bool PlaySoundMaxScore = false;
  std::shared_ptr<engine::Material> TailMaterial;  // scene
  std::vector<std::string> TailSprite;             // scene: one trail texture path per skin
  std::string type;
  int num = 0;
  bool newScore = false;
  std::vector<std::shared_ptr<engine::Material>> MaterialSiWang;  // scene: the 2 death-burst materials
  std::vector<engine::Color> YuanTexture;                         // scene: one colour per skin, entry 60 for theme 8
  std::string myrankIndex = "0";
  int ReviveTime = 0;
  int time1 = 0;
  int time2 = 0;
  std::string Teaching = "false";
  int EveryDayNumPlayer = 2;
  int scoreReward = 0;
  int noFiveHundred = 0;
  std::string Lv;
  int speedId = 0;
  std::vector<rankData> localRankData;
  std::vector<int> mScoreList;
  std::vector<float> _mScoreList;
  int randomNum = 139;
  std::vector<int> AINameID;
  int transcendNun = 0;
  std::vector<int> rankingNameID;
  int nowCheckpointNum = 0;
  std::string gameType = "Endless";
  bool endRoad = false;
  std::string fristControl = "false";
  ::NowCheckpointOk NowCheckpointOk;  // scene
  int NoCheckpoint = 0;
  std::string guideEndless = "false";
  std::vector<int> AISpeedLoad;     // scene: 7 base speeds of the rivals
  std::vector<int> mTranscendNun;   // scene: 7 rising overtake counts
  int targetPigNumDay = 0;
  int targetPigNumWeek = 0;
  int weekDiamonds = 0;
  int pigNumDay = 0;
  int pigNumWeek = 0;
  bool dayBool = false;
  bool weekBool = false;
  bool showBanner = false;
  bool firstEndless = false;
  std::vector<int> targetDayNumList;  // scene: the four daily gold-pig goals
  bool firstPag = false;
  int adTimeNum = 0;
  std::string adShowTime;
  bool hideObj2 = false;
  int _nowSongaterialID = 0;
  std::string showFPS = "0";
  bool comment = false;
  int endlessNum = 0;
  int runTime = 0;
  int oneAddDiamonds = 0;
  int oneAddPig = 0;

  // The colour theme last applied by Refresh ("NewSkyColor"); the colour-theme holder gets
  // it through the context's skyTheme().
  int skyTheme = 0;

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
};
