/*
 * Copies saved values into members that other code reads, and passes the results on to the skin
 * materials, the theme holder and the UI. Data flows from the store to the members through
 * Refresh, so a lasting change must reach the store before the next Refresh overwrites the
 * mirrored member. Start refreshes twice, first to learn whether the gifts are due and then to
 * pick them up. The local ranking has its own path: ChangeLocalRankData parses the stored JSON or
 * builds new rows, then mSort orders, numbers and stores them.
 */
#include "game/save/user_data.h"
#include "game/context/game_context.h"

#include <algorithm>
#include <limits>
#include <set>
#include <nlohmann/json.hpp>

#include "engine/clock.h"
#include "engine/log.h"
#include "engine/random.h"
#include "engine/reflect.h"
#include "game/config/config_list.h"
#include "game/save/game_data.h"

ROLLRUN_COMPONENT(UserData);

GameData& UserData::Store() const { return GameContext::Of(*this).store(); }

namespace {

// The context's own table wins. The fallback asset is loaded on first need and held by the static
// for the rest of the process, so the raw pointer stays valid without the caller owning it. A
// failed load is not retried, so callers must handle null.
RankingNameConfig* NameTable(GameContext& ctx) {
  if (ctx.config() && ctx.config()->RankingNameConfig()) return ctx.config()->RankingNameConfig().get();
  static std::shared_ptr<RankingNameConfig> standard = RankingNameConfig::LoadAsset("Config/RankingNameConfig");
  return standard.get();
}

LevelConfig* LevelTable(GameContext& ctx) {
  if (ctx.config() && ctx.config()->LevelConfig()) return ctx.config()->LevelConfig().get();
  static std::shared_ptr<LevelConfig> standard = LevelConfig::LoadAsset("Config/LevelConfig");
  return standard.get();
}

}  // namespace

// Shows the first trail before any save value is read; Refresh replaces it once the skin id is
// known. Bind makes this component reachable as the context's profile, and OnDestroy undoes it.
void UserData::Awake() {
  if (scene_.TailMaterial && !scene_.TailSprite.empty()) scene_.TailMaterial->mainTexture = scene_.TailSprite[0];
  GameContext::Of(*this).profile.Bind(this);
}

void UserData::OnDestroy() {
  GameContext::Of(*this).profile.Unbind(this);
}

void UserData::Start() {
  if (SkyTheme* sky = GameContext::Of(*this).skyTheme()) sky->ColourTrack();
  // Stored before Refresh so that the copy in Teaching_ is already "true" afterwards. The gift
  // test below also needs that Refresh, because it reads firstTime_.
  Store().Set(save_keys::Teaching, "true");
  Refresh();
  // The first-start gifts, once: a store that has never held a diamond balance. A player
  // who earned diamonds before closing the first help keeps them at the next start.
  const auto& ints = Store().IntEntries();
  // Looks for the key itself and not its value, so an entry holding 0 still counts as a balance.
  const bool everHadDiamonds = std::any_of(ints.begin(), ints.end(),
                                           [](const auto& e) { return e.first == save_keys::DiamondsNum.name; });
  if (firstTime_.empty() && !everHadDiamonds) {
    Store().Set(save_keys::NowPlayer, "Player0");
    // Read before the write because the event carries the change as well as the new balance: from
    // 0 it is {600, 600}, and a balance that already reads 600 queues nothing.
    const int before = Store().Get(save_keys::DiamondsNum);
    Store().Set(save_keys::DiamondsNum, 600);
    if (before != 600) GameContext::Of(*this).events().Enqueue(DiamondsChanged{600, 600 - before});
    Store().Set(save_keys::Player, 0, 1);
    // A day target other than 0 is kept, together with the week's two values. The + 1 makes 39 and
    // 2999 reachable, since the integer Range leaves out its upper bound.
    if (Store().Get(save_keys::targetPigNumDay) == 0) {
      Store().Set(save_keys::targetPigNumDay, engine::Random::Range(10, 39 + 1));
      Store().Set(save_keys::targetPigNumWeek, 1000);
      Store().Set(save_keys::weekDiamonds, engine::Random::Range(2000, 2999 + 1));
    }
  }
  Refresh();
}

// Copies one way, from the store to the members. A mirrored value changed in memory alone, through
// a setter or AddPigNum, is lost here unless it was stored first.
void UserData::Refresh() {
  GameData& g = Store();
  randomPlayer_ = g.Get(save_keys::randomPlayer);
  firstTime_ = g.Get(save_keys::firstTime);
  NowPlayer_ = g.Get(save_keys::NowPlayer);
  NowMaterialID_ = g.Get(save_keys::NowMaterialID);
  myrankIndex_ = g.Get(save_keys::myrankIndex);
  Teaching_ = g.Get(save_keys::Teaching);
  EveryDayNumPlayer_ = g.Get(save_keys::EveryDayNumPlayer);
  scoreReward_ = g.Get(save_keys::scoreReward);
  noFiveHundred_ = g.Get(save_keys::noFiveHundred);
  speedId_ = g.Get(save_keys::speedId);
  Lv_ = g.Get(save_keys::Lv);
  nowCheckpointNum_ = g.Get(save_keys::nowCheckpointNum);
  fristControl_ = g.Get(save_keys::fristControl);
  NoCheckpoint_ = g.Get(save_keys::NoCheckpoint);
  guideEndless_ = g.Get(save_keys::guideEndless);
  pigNumDay_ = g.Get(save_keys::pigNumDay);
  pigNumWeek_ = g.Get(save_keys::pigNumWeek);
  targetPigNumDay_ = g.Get(save_keys::targetPigNumDay);
  targetPigNumWeek_ = g.Get(save_keys::targetPigNumWeek);
  dayBool_ = g.Get(save_keys::dayBool);
  weekBool_ = g.Get(save_keys::weekBool);
  firstEndless_ = g.Get(save_keys::firstEndless);
  weekDiamonds_ = g.Get(save_keys::weekDiamonds);
  adTimeNum_ = g.Get(save_keys::adTimeNum);
  adShowTime_ = g.Get(save_keys::adShowTime);
  hideObj2_ = g.Get(save_keys::hideObj2);
  endlessNum_ = g.Get(save_keys::endlessNum);
  comment_ = g.Get(save_keys::comment);
  runTime_ = g.Get(save_keys::runTime);
  const int diamonds = g.Get(save_keys::DiamondsNum);
  if (UiController* ui = GameContext::Of(*this).uiController()) ui->SetDiamondsShown(diamonds);

  // Skin. An id outside the scene's lists leaves that part as it was.
  if (NowMaterialID_ != -1 && NowMaterialID_ >= 0) {
    // The id is known to be non-negative here, so the cast cannot wrap. The two lists are checked
    // separately because they may differ in length: an id can have a material but no trail, or the
    // reverse.
    if (scene_.TailMaterial && static_cast<size_t>(NowMaterialID_) < scene_.TailSprite.size())
      scene_.TailMaterial->mainTexture = scene_.TailSprite[static_cast<size_t>(NowMaterialID_)];
    if (static_cast<size_t>(NowMaterialID_) < scene_.PlayerMaterial.size()) NowMaterial_ = scene_.PlayerMaterial[static_cast<size_t>(NowMaterialID_)];
  }
  // Paints every non-null death-burst material with one colour. An entry past the end of the table
  // leaves the current colour in place.
  auto tintDeathBurst = [&](size_t entry) {
    if (entry >= scene_.YuanTexture.size()) return;
    for (auto& m : scene_.MaterialSiWang)
      if (m) m->color = scene_.YuanTexture[entry];
  };
  if (NowMaterialID_ >= 0) tintDeathBurst(static_cast<size_t>(NowMaterialID_));

  // Must be read before ChangeColor and the theme-8 check below, which both work from skyTheme_.
  skyTheme_ = g.Get(save_keys::NewSkyColor);
  if (SkyTheme* sky = GameContext::Of(*this).skyTheme()) sky->SetTheme(skyTheme_);
  ChangeColor();
  // Runs after the skin's own colour so that it can override it. With theme 8 and skin 29, entry
  // 29 is painted first and entry 60 then replaces it; if the table has no entry 60, the skin's
  // colour remains.
  if (DeathBurstColourIndex(skyTheme_, NowMaterialID_) == 60) tintDeathBurst(60);

  if (UiController* ui = GameContext::Of(*this).uiController()) ui->SetDiamondsText(std::to_string(diamonds));
}

// Both conditions must hold: (8, 29) gives 60, while (8, 30) gives 30 and (3, 29) gives 29. A
// negative id comes back unchanged.
int UserData::DeathBurstColourIndex(int theme, int materialId) {
  static constexpr int kFaint[] = {1, 6, 29, 32, 33, 38, 39, 51};
  if (theme == 8 && std::find(std::begin(kFaint), std::end(kFaint), materialId) != std::end(kFaint)) return 60;
  return materialId;
}

// Works from skyTheme_ in memory, not from the store, so after SetSkyTheme it can be called
// without a Refresh. Theme 7 gets black text and flag 1; other themes get white and 0.
void UserData::ChangeColor() {
  // Components above 1 render as full intensity, as the design gives them.
  const bool dark = skyTheme_ == 7;
  const engine::Color colour = dark ? engine::Color(0, 0, 0, 255) : engine::Color(255, 255, 255, 255);
  if (SkyTheme* sky = GameContext::Of(*this).skyTheme()) sky->ApplyTextColour(colour, dark ? 1 : 0);
}

// Picks the first row whose Score lies above the best score, so the rows must be in rising order.
// If rows 0 and 1 hold 100 and 300, a best score of 150 fails on row 0 and takes row 1's name. A
// score at or above row 6 takes that row's name.
void UserData::SaveLv() {
  const int s = Store().Get(save_keys::maxScore);
  LevelConfig* levels = LevelTable(GameContext::Of(*this));
  if (levels) {
    const LevelInfo* top = levels->GetInfo(6);
    for (int i = 0; i <= 6; ++i) {
      const LevelInfo* row = levels->GetInfo(i);
      if (!row) continue;
      if (s >= 1 && s < row->Score) {
        Lv_ = row->Name;
        break;
      }
      if (top && s >= top->Score) {
        Lv_ = top->Name;
        break;
      }
    }
  }
  // Also reached when no row matched, as with a best score of 0 under positive limits, or when
  // there is no table. Lv_ is then written back as it was.
  Store().Set(save_keys::Lv, Lv_);
}

// Reads the store directly, so it is current even without a Refresh. rankIndex is left at its
// default, because mSort numbers the rows.
rankData UserData::PlayerRow() const {
  rankData me;
  me.score = Store().Get(save_keys::maxScore);
  me.nickName = Store().Get(save_keys::nickName);
  me.avatarID = Store().Get(save_keys::avatarID);
  return me;
}

namespace {
// A stored score written as a fraction, truncated; one beyond the int range (1e300) is
// clamped to it rather than converted out of range.
int ScoreFromDouble(double d) {
  // The negated comparisons also catch NaN, which fails both and ends up as the minimum. Within
  // range the cast drops the fraction: 12.9 becomes 12 and -3.7 becomes -3.
  if (!(d > static_cast<double>(std::numeric_limits<int>::min()))) return std::numeric_limits<int>::min();
  if (!(d < static_cast<double>(std::numeric_limits<int>::max()))) return std::numeric_limits<int>::max();
  return static_cast<int>(d);
}
}  // namespace

// All or nothing: rows collect in a local vector and replace localRankData_ once the whole
// document has passed. On false the old ranking is untouched. Parsing is told not to throw, so
// malformed text shows up as a discarded value.
bool UserData::LoadRanking(const std::string& json) {
  nlohmann::json doc = nlohmann::json::parse(json, nullptr, false);
  if (doc.is_discarded() || !doc.is_array()) return false;
  std::vector<rankData> rows;
  for (const auto& e : doc) {
    if (!e.is_object()) return false;
    rankData r;
    // A missing key keeps the default and still succeeds. An integer is accepted as text, so 7
    // becomes "7"; a fraction, null or boolean rejects the whole ranking.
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
  localRankData_ = std::move(rows);
  return true;
}

// A valid stored ranking is used as it is and the bounds are ignored; they matter only when the
// key is empty or unreadable. An empty JSON array counts as valid and is not rebuilt. A new build
// holds randomNum_ rivals plus the player, 140 rows with the initial 139.
void UserData::ChangeLocalRankData(int startLv, int EndLv, std::function<void()> act) {
  const std::string j = Store().Get(save_keys::localRankData);
  const rankData me = PlayerRow();
  bool build = j.empty();
  if (!build && !LoadRanking(j)) {
    engine::Debug::LogError("UserData: \"localRankData\" is not a valid ranking (JSON array of rows); a new ranking is built");
    build = true;
  }
  if (build) {
    rankingNameID_.clear();
    localRankData_.clear();
    mScoreList_.clear();
    // Both score lists must start empty together: the loop below counts _mScoreList_, but the rows
    // index mScoreList_. ClearLocalRanking empties only the latter.
    _mScoreList_.clear();
    int redraws = 0;
    while (static_cast<int>(_mScoreList_.size()) < randomNum_) {
      const float r = engine::Random::Range(static_cast<float>(startLv), static_cast<float>(EndLv));
      const int n = static_cast<int>(r);
      const bool taken = std::find(_mScoreList_.begin(), _mScoreList_.end(), static_cast<float>(n)) != _mScoreList_.end();
      // Equal bounds draw the same whole number every time; do not loop for ever on it.
      if (taken && ++redraws < 1000) continue;
      // The limit applies per score. With bounds 50 and 50, each score after the first takes 1000
      // draws, the last of which is accepted as a repeat.
      redraws = 0;
      _mScoreList_.push_back(r);
      mScoreList_.push_back(n);
    }
    RankingNameConfig* names = NameTable(GameContext::Of(*this));
    // A null table counts as zero rows. The later uses of names all depend on nameCount being
    // above 0, so the pointer is not followed when null.
    const int nameCount = names ? static_cast<int>(names->_RankingNameInfo.size()) : 0;
    if (nameCount == 0) engine::Debug::LogError("UserData: the ranking-name table is empty; the rivals have no names");
    // Names are told apart by their Index: a table with repeated (or unreadable, hence 0)
    // Index cells has fewer distinct names than rows.
    std::set<int> indexes;
    // Index cells 1, 2, 2, 0, 0 make five rows but three distinct names.
    for (int k = 0; k < nameCount; ++k) indexes.insert(names->_RankingNameInfo[static_cast<size_t>(k)].Index);
    const size_t distinctNames = indexes.size();
    // Repeats matter only if they leave too few names for the rivals. With 150 rows and 139 rivals
    // the limit is 139: 145 distinct values pass silently, 120 are logged.
    if (nameCount > 0 && distinctNames < static_cast<size_t>(std::min(nameCount, randomNum_)))
      engine::Debug::LogError("UserData: the ranking-name table has " + std::to_string(nameCount) + " rows but " +
                              std::to_string(distinctNames) + " distinct Index values; rival names repeat");
    // Compares the row's Index value, not its position, so two rows sharing an Index count as the
    // same name.
    auto taken = [&](int pick) {
      return std::find(rankingNameID_.begin(), rankingNameID_.end(), names->_RankingNameInfo[static_cast<size_t>(pick)].Index) !=
             rankingNameID_.end();
    };
    for (int i = 0; i < randomNum_; ++i) {
      rankData row;
      row.rankIndex = std::to_string(i);
      row.avatarID = std::to_string(engine::Random::Range(0, 6));
      if (nameCount > 0) {
        // Distinct names while the table has some left; past 200 taken (or once its distinct
        // names are used up) any row will do.
        const bool anyRow = rankingNameID_.size() >= 200 || rankingNameID_.size() >= distinctNames;
        int pick = engine::Random::Range(0, nameCount);
        if (!anyRow) {
          for (int tries = 0; taken(pick) && tries < 10000; ++tries) pick = engine::Random::Range(0, nameCount);
          // A name is still free: after many unlucky draws, the first free row.
          for (int k = 0; taken(pick) && k < nameCount; ++k) pick = k;
          rankingNameID_.push_back(names->_RankingNameInfo[static_cast<size_t>(pick)].Index);
        }
        row.nickName = names->_RankingNameInfo[pick].Name;
      }
      row.score = mScoreList_[static_cast<size_t>(i)];
      localRankData_.push_back(std::move(row));
    }
    // Position does not matter, as mSort follows. Only a new build adds the player; a loaded
    // ranking keeps whatever player row it holds.
    localRankData_.push_back(me);
  }
  // Runs for loaded rankings too, so the numbering and the stored copy are renewed on each call,
  // before act sees them.
  mSort();
  if (act) act();
}

// Orders the rows by rankData::CompareTo, which must be a strict weak ordering for std::sort. It
// writes the player's place to the store but not to myrankIndex_, which changes at the next
// Refresh.
void UserData::mSort() {
  const rankData me = PlayerRow();
  std::sort(localRankData_.begin(), localRankData_.end(), [](const rankData& a, const rankData& b) { return a.CompareTo(&b) < 0; });
  // Rows carry no player mark, so the player is found by score, name and avatar together. If the
  // store has changed since the row was made, nothing matches and the stored place stays. Row
  // numbers count from 0 but the place from 1: the row numbered "4" is stored as place "5".
  int place = -1;
  for (size_t i = 0; i < localRankData_.size(); ++i) {
    rankData& r = localRankData_[i];
    r.rankIndex = std::to_string(i);
    if (r.score == me.score && r.nickName == me.nickName && r.avatarID == me.avatarID) place = static_cast<int>(i);
  }
  // The design writes every match in turn; the last one is what stays.
  if (place >= 0) Store().Set(save_keys::myrankIndex, std::to_string(place + 1));
  // The ordered type keeps the keys in the order written here; the plain json type would sort them
  // by name.
  nlohmann::ordered_json list = nlohmann::ordered_json::array();
  for (const rankData& r : localRankData_)
    list.push_back({{"rankIndex", r.rankIndex}, {"avatarID", r.avatarID}, {"nickName", r.nickName}, {"score", r.score}});
  // The replace handler swaps invalid UTF-8 in a nickname for the replacement character; the
  // default handler would throw and the ranking would not be saved.
  Store().Set(save_keys::localRankData, list.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace));
}

void UserData::GiveDiamonds(int num2) {
  num_ = num2;
  type_ = "Diamonds";
  engine::Debug::Log("奖励的钻石..." + std::to_string(num2));
  // Paid first: the popup only shows what is already in the store.
  Store().Set(save_keys::DiamondsNum, Store().Get(save_keys::DiamondsNum) + num2);
  // Queued after the store is written, so the event can carry the new balance: 600 plus a gift of
  // 50 sends {650, 50}. Refresh then updates the shown count before the popup opens.
  GameContext::Of(*this).events().Enqueue(DiamondsChanged{Store().Get(save_keys::DiamondsNum), num2});
  Refresh();
  if (RewardPopup* popup = GameContext::Of(*this).rewardPopup()) popup->ShowNewInfo(RewardKind::Diamonds, num2, {});
}

// Changes the displayed count alone. The store is not touched, so the next Refresh shows the
// stored balance again; GiveDiamonds is the method that pays.
void UserData::AddDiamonds(int _num2) {
  if (UiController* ui = GameContext::Of(*this).uiController()) ui->AddDiamondsShown(_num2);
}

// Counts in memory only. The caller has to store both values, or the next Refresh puts the old
// ones back.
void UserData::AddPigNum(int _num2) {
  pigNumDay_ += _num2;
  pigNumWeek_ += _num2;
}

void UserData::SaveExitGameTime() {
  ++time1_;
  if (time1_ == 60) {
    time1_ = 0;
    ++time2_;
  }
  if (time2_ == 10) {
    time2_ = 0;
    const std::string now = engine::LocalClock::Now().ToString();
    engine::Debug::Log("10秒保存一次时间... " + now);
    Store().Set(save_keys::ReceiveTime, now);
  }
}

// The strings are the field keys and must stay as they are even if a member is renamed. Members of
// scene_ appear at the top level, without a prefix. Values set here for mirrored members last
// until the next Refresh, and skyTheme_ is absent because it comes from the store.
void UserData::Reflect(engine::FieldVisitor& v) {
  v.Field("firstTime", firstTime_);
  v.Field("NowPlayer", NowPlayer_);
  v.Field("PlayerMaterial", scene_.PlayerMaterial);
  v.Field("NowMaterialID", NowMaterialID_);
  v.Field("NowMaterial", NowMaterial_);
  v.Field("randomPlayer", randomPlayer_);
  v.Field("first", first_);
  v.Field("PlaySoundMaxScore", PlaySoundMaxScore_);
  v.Field("TailMaterial", scene_.TailMaterial);
  v.Field("TailSprite", scene_.TailSprite);
  v.Field("type", type_);
  v.Field("num", num_);
  v.Field("newScore", newScore_);
  v.Field("MaterialSiWang", scene_.MaterialSiWang);
  v.Field("YuanTexture", scene_.YuanTexture);
  v.Field("myrankIndex", myrankIndex_);
  v.Field("ReviveTime", ReviveTime_);
  v.Field("time1", time1_);
  v.Field("time2", time2_);
  v.Field("Teaching", Teaching_);
  v.Field("EveryDayNumPlayer", EveryDayNumPlayer_);
  v.Field("scoreReward", scoreReward_);
  v.Field("noFiveHundred", noFiveHundred_);
  v.Field("Lv", Lv_);
  v.Field("speedId", speedId_);
  v.Field("localRankData", localRankData_);
  v.Field("mScoreList", mScoreList_);
  v.Field("_mScoreList", _mScoreList_);
  v.Field("randomNum", randomNum_);
  v.Field("AINameID", AINameID_);
  v.Field("transcendNun", transcendNun_);
  v.Field("rankingNameID", rankingNameID_);
  v.Field("nowCheckpointNum", nowCheckpointNum_);
  v.Field("gameType", gameType_);
  v.Field("endRoad", endRoad_);
  v.Field("fristControl", fristControl_);
  v.Field("NowCheckpointOk", NowCheckpointOk_);
  v.Field("NoCheckpoint", NoCheckpoint_);
  v.Field("guideEndless", guideEndless_);
  v.Field("AISpeedLoad", scene_.AISpeedLoad);
  v.Field("mTranscendNun", scene_.mTranscendNun);
  v.Field("targetPigNumDay", targetPigNumDay_);
  v.Field("targetPigNumWeek", targetPigNumWeek_);
  v.Field("weekDiamonds", weekDiamonds_);
  v.Field("pigNumDay", pigNumDay_);
  v.Field("pigNumWeek", pigNumWeek_);
  v.Field("dayBool", dayBool_);
  v.Field("weekBool", weekBool_);
  v.Field("showBanner", showBanner_);
  v.Field("firstEndless", firstEndless_);
  v.Field("targetDayNumList", scene_.targetDayNumList);
  v.Field("firstPag", firstPag_);
  v.Field("adTimeNum", adTimeNum_);
  v.Field("adShowTime", adShowTime_);
  v.Field("hideObj2", hideObj2_);
  v.Field("_nowSongaterialID", _nowSongaterialID_);
  v.Field("showFPS", showFPS_);
  v.Field("comment", comment_);
  v.Field("endlessNum", endlessNum_);
  v.Field("runTime", runTime_);
  v.Field("oneAddDiamonds", oneAddDiamonds_);
  v.Field("oneAddPig", oneAddPig_);
}

// Lists that already have entries are kept whole, not merged.
void UserData::FillSceneLists(const SceneLists& from) {
  auto fill = [](auto& to, const auto& source) {
    if (to.empty()) to = source;
  };
  fill(scene_.PlayerMaterial, from.PlayerMaterial);
  fill(scene_.TailSprite, from.TailSprite);
  fill(scene_.MaterialSiWang, from.MaterialSiWang);
  fill(scene_.YuanTexture, from.YuanTexture);
  fill(scene_.AISpeedLoad, from.AISpeedLoad);
  fill(scene_.mTranscendNun, from.mTranscendNun);
  fill(scene_.targetDayNumList, from.targetDayNumList);
  // Comes after the lists are filled, so that a trail picture just taken over can be used. The
  // material is shared with `from`, not cloned, so setting its texture shows wherever that
  // material is used.
  if (!scene_.TailMaterial && from.TailMaterial) {
    scene_.TailMaterial = from.TailMaterial;
    if (!scene_.TailSprite.empty()) scene_.TailMaterial->mainTexture = scene_.TailSprite[0];
  }
}

bool UserData::AINameTaken(int index) const {
  return std::find(AINameID_.begin(), AINameID_.end(), index) != AINameID_.end();
}

// Removes every entry equal to index, so a name taken twice is free after one release. An absent
// index changes nothing.
void UserData::ReleaseAIName(int index) { std::erase(AINameID_, index); }

// Call mSort afterwards: the new row sits at the end, without its rank, and nothing has been
// stored yet.
void UserData::RequeuePlayerRow(int place, rankData me) {
  // The test for place < 1 comes first so that a negative place is not cast to a huge size. An
  // empty list rejects every place, and `me` is then dropped.
  if (place < 1 || static_cast<size_t>(place) > localRankData_.size()) return;
  localRankData_.erase(localRankData_.begin() + (place - 1));
  localRankData_.push_back(std::move(me));
}
