#include "game/save/user_data.h"

#include <algorithm>
#include <limits>
#include <nlohmann/json.hpp>

#include "engine/clock.h"
#include "engine/log.h"
#include "engine/random.h"
#include "engine/reflect.h"
#include "game/config/config_list.h"
#include "game/save/game_data.h"
#include "game/save/profile_links.h"

ROLLRUN_COMPONENT(UserData);

namespace {

GameData& Store() { return GameData::Instance(); }

RankingNameConfig* NameTable() {
  if (ConfigList::Instance && ConfigList::Instance->RankingNameConfig) return ConfigList::Instance->RankingNameConfig.get();
  static std::shared_ptr<RankingNameConfig> standard = RankingNameConfig::LoadAsset("Config/RankingNameConfig");
  return standard.get();
}

LevelConfig* LevelTable() {
  if (ConfigList::Instance && ConfigList::Instance->LevelConfig) return ConfigList::Instance->LevelConfig.get();
  static std::shared_ptr<LevelConfig> standard = LevelConfig::LoadAsset("Config/LevelConfig");
  return standard.get();
}

}  // namespace

void UserData::Awake() {
  if (TailMaterial && !TailSprite.empty()) TailMaterial->mainTexture = TailSprite[0];
  Instance = this;
}

void UserData::OnDestroy() {
  if (Instance == this) Instance = nullptr;
}

void UserData::Start() {
  if (ProfileLinks::skyColourTrack) ProfileLinks::skyColourTrack();
  Store().SetString("Teaching", "true");
  Refresh();
  if (firstTime.empty()) {
    // The first-start gifts, granted at every start until the first-start help is closed.
    Store().SetString("NowPlayer", "Player0");
    Store().SetInt("DiamondsNum", 600);
    Store().SetInt("Player0", 1);
    if (Store().GetInt("targetPigNumDay", 0) == 0) {
      Store().SetInt("targetPigNumDay", engine::Random::Range(10, 39 + 1));
      Store().SetInt("targetPigNumWeek", 1000);
      Store().SetInt("weekDiamonds", engine::Random::Range(2000, 2999 + 1));
    }
  }
  Refresh();
}

void UserData::Refresh() {
  GameData& g = Store();
  randomPlayer = g.GetInt("randomPlayer", 0);
  firstTime = g.GetString("firstTime", "");
  NowPlayer = g.GetString("NowPlayer", "");
  NowMaterialID = g.GetInt("NowMaterialID", 0);
  myrankIndex = g.GetString("myrankIndex", "");
  Teaching = g.GetString("Teaching", "false");
  EveryDayNumPlayer = g.GetInt("EveryDayNumPlayer", 0);
  scoreReward = g.GetInt("scoreReward", -1);
  noFiveHundred = g.GetInt("noFiveHundred", 0);
  speedId = g.GetInt("speedId", 0);
  Lv = g.GetString("Lv", "");
  nowCheckpointNum = g.GetInt("nowCheckpointNum", 0);
  fristControl = g.GetString("fristControl", "false");
  NoCheckpoint = g.GetInt("NoCheckpoint", 0);
  guideEndless = g.GetString("guideEndless", "false");
  pigNumDay = g.GetInt("pigNumDay", 0);
  pigNumWeek = g.GetInt("pigNumWeek", 0);
  targetPigNumDay = g.GetInt("targetPigNumDay", 0);
  targetPigNumWeek = g.GetInt("targetPigNumWeek", 0);
  dayBool = g.GetBool("dayBool", false);
  weekBool = g.GetBool("weekBool", false);
  firstEndless = g.GetBool("firstEndless", false);
  weekDiamonds = g.GetInt("weekDiamonds", 0);
  adTimeNum = g.GetInt("adTimeNum", 0);
  adShowTime = g.GetString("adShowTime", "");
  hideObj2 = g.GetBool("hideObj2", false);
  endlessNum = g.GetInt("endlessNum", 0);
  comment = g.GetBool("comment", false);
  runTime = g.GetInt("runTime", 0);
  const int diamonds = g.GetInt("DiamondsNum", 0);
  if (ProfileLinks::uiSetDiamondsNum) ProfileLinks::uiSetDiamondsNum(diamonds);

  // Skin. An id outside the scene's lists leaves that part as it was.
  if (NowMaterialID != -1 && NowMaterialID >= 0) {
    if (TailMaterial && static_cast<size_t>(NowMaterialID) < TailSprite.size())
      TailMaterial->mainTexture = TailSprite[static_cast<size_t>(NowMaterialID)];
    if (static_cast<size_t>(NowMaterialID) < PlayerMaterial.size()) NowMaterial = PlayerMaterial[static_cast<size_t>(NowMaterialID)];
  }
  auto tintDeathBurst = [&](size_t entry) {
    if (entry >= YuanTexture.size()) return;
    for (auto& m : MaterialSiWang)
      if (m) m->color = YuanTexture[entry];
  };
  if (NowMaterialID >= 0) tintDeathBurst(static_cast<size_t>(NowMaterialID));

  skyTheme = g.GetInt("NewSkyColor", 0);
  if (ProfileLinks::skySetTheme) ProfileLinks::skySetTheme(skyTheme);
  ChangeColor();
  if (DeathBurstColourIndex(skyTheme, NowMaterialID) == 60) tintDeathBurst(60);

  if (ProfileLinks::uiSetDiamondsText) ProfileLinks::uiSetDiamondsText(std::to_string(diamonds));
}

int UserData::DeathBurstColourIndex(int theme, int materialId) {
  static constexpr int kFaint[] = {1, 6, 29, 32, 33, 38, 39, 51};
  if (theme == 8 && std::find(std::begin(kFaint), std::end(kFaint), materialId) != std::end(kFaint)) return 60;
  return materialId;
}

void UserData::ChangeColor() {
  // Components above 1 render as full intensity, as the design gives them.
  const bool dark = skyTheme == 7;
  const engine::Color colour = dark ? engine::Color(0, 0, 0, 255) : engine::Color(255, 255, 255, 255);
  if (ProfileLinks::skyApplyTextColour) ProfileLinks::skyApplyTextColour(colour, dark ? 1 : 0);
}

void UserData::SaveLv() {
  const int s = Store().GetInt("maxScore", 0);
  LevelConfig* levels = LevelTable();
  if (levels) {
    const LevelInfo* top = levels->GetInfo(6);
    for (int i = 0; i <= 6; ++i) {
      const LevelInfo* row = levels->GetInfo(i);
      if (!row) continue;
      if (s >= 1 && s < row->Score) {
        Lv = row->Name;
        break;
      }
      if (top && s >= top->Score) {
        Lv = top->Name;
        break;
      }
    }
  }
  Store().SetString("Lv", Lv);
}

rankData UserData::PlayerRow() const {
  rankData me;
  me.score = Store().GetInt("maxScore", 0);
  me.nickName = Store().GetString("nickName", "");
  me.avatarID = Store().GetString("avatarID", "");
  return me;
}

namespace {
// A stored score written as a fraction, truncated; one beyond the int range (1e300) is
// clamped to it rather than converted out of range.
int ScoreFromDouble(double d) {
  if (!(d > static_cast<double>(std::numeric_limits<int>::min()))) return std::numeric_limits<int>::min();
  if (!(d < static_cast<double>(std::numeric_limits<int>::max()))) return std::numeric_limits<int>::max();
  return static_cast<int>(d);
}
}  // namespace

bool UserData::LoadRanking(const std::string& json) {
  nlohmann::json doc = nlohmann::json::parse(json, nullptr, false);
  if (doc.is_discarded() || !doc.is_array()) return false;
  std::vector<rankData> rows;
  for (const auto& e : doc) {
    if (!e.is_object()) return false;
    rankData r;
    auto text = [&](const char* name, std::string& out) {
      auto it = e.find(name);
      if (it == e.end()) return true;
      if (it->is_string()) out = it->get<std::string>();
      else if (it->is_number_integer()) out = std::to_string(it->get<long long>());
      else return false;
      return true;
    };
    if (!text("avatarID", r.avatarID) || !text("nickName", r.nickName) || !text("rankIndex", r.rankIndex)) return false;
    if (auto it = e.find("score"); it != e.end()) {
      if (!it->is_number()) return false;
      r.score = it->is_number_integer() ? it->get<int>() : ScoreFromDouble(it->get<double>());
    }
    rows.push_back(std::move(r));
  }
  localRankData = std::move(rows);
  return true;
}

void UserData::ChangeLocalRankData(int startLv, int EndLv, std::function<void()> act) {
  const std::string j = Store().GetString("localRankData", "");
  const rankData me = PlayerRow();
  bool build = j.empty();
  if (!build && !LoadRanking(j)) {
    engine::Debug::LogError("UserData: \"localRankData\" is not a valid ranking (JSON array of rows); a new ranking is built");
    build = true;
  }
  if (build) {
    rankingNameID.clear();
    localRankData.clear();
    mScoreList.clear();
    _mScoreList.clear();
    int redraws = 0;
    while (static_cast<int>(_mScoreList.size()) < randomNum) {
      const float r = engine::Random::Range(static_cast<float>(startLv), static_cast<float>(EndLv));
      const int n = static_cast<int>(r);
      const bool taken = std::find(_mScoreList.begin(), _mScoreList.end(), static_cast<float>(n)) != _mScoreList.end();
      // Equal bounds draw the same whole number every time; do not loop for ever on it.
      if (taken && ++redraws < 1000) continue;
      redraws = 0;
      _mScoreList.push_back(r);
      mScoreList.push_back(n);
    }
    RankingNameConfig* names = NameTable();
    const int nameCount = names ? static_cast<int>(names->_RankingNameInfo.size()) : 0;
    if (nameCount == 0) engine::Debug::LogError("UserData: the ranking-name table is empty; the rivals have no names");
    for (int i = 0; i < randomNum; ++i) {
      rankData row;
      row.rankIndex = std::to_string(i);
      row.avatarID = std::to_string(engine::Random::Range(0, 6));
      if (nameCount > 0) {
        // Distinct names while the table has some left; past 200 taken (or once the table
        // is used up) any row will do.
        const bool anyRow = rankingNameID.size() >= 200 || static_cast<int>(rankingNameID.size()) >= nameCount;
        int pick = engine::Random::Range(0, nameCount);
        if (!anyRow) {
          while (std::find(rankingNameID.begin(), rankingNameID.end(), names->_RankingNameInfo[pick].Index) != rankingNameID.end())
            pick = engine::Random::Range(0, nameCount);
          rankingNameID.push_back(names->_RankingNameInfo[pick].Index);
        }
        row.nickName = names->_RankingNameInfo[pick].Name;
      }
      row.score = mScoreList[static_cast<size_t>(i)];
      localRankData.push_back(std::move(row));
    }
    localRankData.push_back(me);
  }
  mSort();
  if (act) act();
}

void UserData::mSort() {
  const rankData me = PlayerRow();
  std::sort(localRankData.begin(), localRankData.end(), [](const rankData& a, const rankData& b) { return a.CompareTo(&b) < 0; });
  int place = -1;
  for (size_t i = 0; i < localRankData.size(); ++i) {
    rankData& r = localRankData[i];
    r.rankIndex = std::to_string(i);
    if (r.score == me.score && r.nickName == me.nickName && r.avatarID == me.avatarID) place = static_cast<int>(i);
  }
  // The design writes every match in turn; the last one is what stays.
  if (place >= 0) Store().SetString("myrankIndex", std::to_string(place + 1));
  nlohmann::ordered_json list = nlohmann::ordered_json::array();
  for (const rankData& r : localRankData)
    list.push_back({{"rankIndex", r.rankIndex}, {"avatarID", r.avatarID}, {"nickName", r.nickName}, {"score", r.score}});
  Store().SetString("localRankData", list.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace));
}

void UserData::GiveDiamonds(int num2) {
  num = num2;
  type = "Diamonds";
  engine::Debug::Log("奖励的钻石..." + std::to_string(num2));
  if (ProfileLinks::showNewInfo) ProfileLinks::showNewInfo();
  Store().SetInt("DiamondsNum", Store().GetInt("DiamondsNum", 0) + num2);
  Refresh();
}

void UserData::AddDiamonds(int _num2) {
  if (ProfileLinks::uiAddDiamondsNum) ProfileLinks::uiAddDiamondsNum(_num2);
}

void UserData::AddPigNum(int _num2) {
  pigNumDay += _num2;
  pigNumWeek += _num2;
}

void UserData::SaveExitGameTime() {
  ++time1;
  if (time1 == 60) {
    time1 = 0;
    ++time2;
  }
  if (time2 == 10) {
    time2 = 0;
    const std::string now = engine::LocalClock::Now().ToString();
    engine::Debug::Log("10秒保存一次时间... " + now);
    Store().SetString("ReceiveTime", now);
  }
}

void UserData::Reflect(engine::FieldVisitor& v) {
  v.Field("firstTime", firstTime);
  v.Field("NowPlayer", NowPlayer);
  v.Field("PlayerMaterial", PlayerMaterial);
  v.Field("NowMaterialID", NowMaterialID);
  v.Field("NowMaterial", NowMaterial);
  v.Field("randomPlayer", randomPlayer);
  v.Field("first", first);
  v.Field("PlaySoundMaxScore", PlaySoundMaxScore);
  v.Field("TailMaterial", TailMaterial);
  v.Field("TailSprite", TailSprite);
  v.Field("type", type);
  v.Field("num", num);
  v.Field("newScore", newScore);
  v.Field("MaterialSiWang", MaterialSiWang);
  v.Field("YuanTexture", YuanTexture);
  v.Field("myrankIndex", myrankIndex);
  v.Field("ReviveTime", ReviveTime);
  v.Field("time1", time1);
  v.Field("time2", time2);
  v.Field("Teaching", Teaching);
  v.Field("EveryDayNumPlayer", EveryDayNumPlayer);
  v.Field("scoreReward", scoreReward);
  v.Field("noFiveHundred", noFiveHundred);
  v.Field("Lv", Lv);
  v.Field("speedId", speedId);
  v.Field("localRankData", localRankData);
  v.Field("mScoreList", mScoreList);
  v.Field("_mScoreList", _mScoreList);
  v.Field("randomNum", randomNum);
  v.Field("AINameID", AINameID);
  v.Field("transcendNun", transcendNun);
  v.Field("rankingNameID", rankingNameID);
  v.Field("nowCheckpointNum", nowCheckpointNum);
  v.Field("gameType", gameType);
  v.Field("endRoad", endRoad);
  v.Field("fristControl", fristControl);
  v.Field("NowCheckpointOk", NowCheckpointOk);
  v.Field("NoCheckpoint", NoCheckpoint);
  v.Field("guideEndless", guideEndless);
  v.Field("AISpeedLoad", AISpeedLoad);
  v.Field("mTranscendNun", mTranscendNun);
  v.Field("targetPigNumDay", targetPigNumDay);
  v.Field("targetPigNumWeek", targetPigNumWeek);
  v.Field("weekDiamonds", weekDiamonds);
  v.Field("pigNumDay", pigNumDay);
  v.Field("pigNumWeek", pigNumWeek);
  v.Field("dayBool", dayBool);
  v.Field("weekBool", weekBool);
  v.Field("addSpeed", addSpeed);
  v.Field("showBanner", showBanner);
  v.Field("firstEndless", firstEndless);
  v.Field("targetDayNumList", targetDayNumList);
  v.Field("firstPag", firstPag);
  v.Field("adTimeNum", adTimeNum);
  v.Field("adShowTime", adShowTime);
  v.Field("hideObj2", hideObj2);
  v.Field("_nowSongaterialID", _nowSongaterialID);
  v.Field("showFPS", showFPS);
  v.Field("comment", comment);
  v.Field("endlessNum", endlessNum);
  v.Field("runTime", runTime);
  v.Field("oneAddDiamonds", oneAddDiamonds);
  v.Field("oneAddPig", oneAddPig);
}
