// The player profile: the start-up gifts, Refresh, SaveLv, the local ranking and the reward calls.
#include <nlohmann/json.hpp>
#include <set>

#include "engine/random.h"
#include "engine/scene.h"
#include "game/config/config_list.h"
#include "game/context/game_context.h"
#include "game/save/user_data.h"
#include "save/store_fixture.h"
#include "support/fake_services.h"

using engine::LogLevel;
using save_test::StoreTest;

namespace {

// Drives UserData against a real GameData store in a temporary directory, with the standard tables
// loaded and fakes in place of the counters, the sky and the reward popup. MakeScene sets all of
// that up, and MakeProfile adds the profile to the scene. A test then writes store keys through
// g(), calls a profile method and reads the result from its accessors, the store or the fakes'
// callbacks. The store in use belongs to the scene's context, not to StoreTest's store_, so the
// scene has to be destroyed before the preferences are reloaded or their directory is deleted.
class ProfileTest : public StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    // A fixed seed makes the random gifts and rivals the same on each run. Restart does not seed
    // again, so a second start draws further along the sequence.
    engine::Random::InitState(7);
    MakeScene();
  }
  // Quit and start again: the scene (and its context, which writes the store) goes.
  void Restart() {
    // StoreTest::Restart flushes only store_, which these tests leave null. What was set through
    // g() reaches the preferences when the context goes, so this must come before the reload.
    scene_.reset();
    StoreTest::Restart();
    MakeScene();
  }
  void MakeScene() {
    scene_ = std::make_unique<engine::Scene>("Test");
    engine::Scene::SetCurrent(scene_.get());
    // The fakes are bound before a profile exists, so calls made from its Start already reach
    // them.
    ctx().uiController.Bind(&ui_);
    ctx().skyTheme.Bind(&sky_);
    ctx().rewardPopup.Bind(&popup_);
    tables_ = scene_->CreateGameObject("ConfigList")->AddComponent<ConfigList>();
    tables_->LoadStandardTables(&ctx().store());
  }
  void TearDown() override {
    scene_.reset();  // the context goes with its scene
    // The scene was registered by raw pointer, which would dangle after the reset above.
    engine::Scene::SetCurrent(nullptr);
    StoreTest::TearDown();
  }
  GameContext& ctx() { return GameContext::Of(*scene_); }
  // A profile object as the scene set-up makes it; Start runs with the next frame.
  UserData* MakeProfile(bool start = true) {
    // With start false no frame runs, so Start has granted nothing and the test controls which
    // keys exist before it calls Refresh or SaveLv itself.
    auto* u = scene_->CreateGameObject("UserData")->AddComponent<UserData>();
    if (start) scene_->Tick(1.0f / 60);
    return u;
  }
  GameData& g() { return ctx().store(); }

  std::unique_ptr<engine::Scene> scene_;
  FakeUi ui_;
  FakeSky sky_;
  FakePopup popup_;
  ConfigList* tables_ = nullptr;
};

}  // namespace

TEST_F(ProfileTest, FirstStartGrantsTheGifts) {
  int uiDiamonds = -1;
  std::string uiText;
  // Set before MakeProfile, because the counter is first filled during Start. The initial -1
  // cannot be taken for a real amount.
  ui_.setDiamonds = [&](int n) { uiDiamonds = n; };
  ui_.setDiamondsText = [&](const std::string& t) { uiText = t; };
  UserData* u = MakeProfile();
  EXPECT_EQ(ctx().profile(), u);
  EXPECT_EQ(g().GetInt("DiamondsNum", 0), 600);
  EXPECT_EQ(g().GetInt("Player0", 0), 1);
  EXPECT_EQ(g().GetString("NowPlayer"), "Player0");
  EXPECT_EQ(g().GetInt("targetPigNumWeek", 0), 1000);
  // The weekly diamonds and the daily target are drawn at random, so only their inclusive ranges
  // are fixed: 2000 to 2999 and 10 to 39.
  EXPECT_GE(g().GetInt("weekDiamonds", 0), 2000);
  EXPECT_LE(g().GetInt("weekDiamonds", 0), 2999);
  EXPECT_GE(g().GetInt("targetPigNumDay", 0), 10);
  EXPECT_LE(g().GetInt("targetPigNumDay", 0), 39);
  EXPECT_EQ(g().GetString("Teaching"), "true");
  EXPECT_EQ(u->NowMaterialID(), 0);
  EXPECT_EQ(u->NowPlayer(), "Player0");
  EXPECT_EQ(u->Teaching(), "true");
  EXPECT_EQ(u->targetPigNumWeek(), 1000);
  EXPECT_EQ(u->scoreReward(), -1);
  EXPECT_EQ(u->myrankIndex(), "");  // Refresh's default, not the field's initial "0"
  EXPECT_EQ(uiDiamonds, 600);
  EXPECT_EQ(uiText, "600");
  // Every table is in the store too, as on every start.
  for (const char* key : {"CheckpointConfig", "IncreaseSpeedConfig", "LevelConfig", "LoginEveryDayConfig", "RankingNameConfig",
                          "RoleConfig", "TimeRewardConfig"})
    EXPECT_FALSE(g().GetString(key).empty()) << key;
}

TEST_F(ProfileTest, TheFirstStartGiftsAreGrantedOnceEvenBeforeTheFirstHelpIsClosed) {
  MakeProfile();
  // This gift is random, so its first value is kept for comparison; a second grant would draw
  // again.
  const int week = g().GetInt("weekDiamonds", 0);
  // Diamonds earned and a skin chosen before the first help was ever closed.
  g().SetInt("DiamondsNum", 850);
  g().SetString("NowPlayer", "Player4");
  g().SetInt("targetPigNumDay", 33);
  Restart();
  UserData* u = MakeProfile();
  EXPECT_EQ(u->firstTime(), "") << "the first help is still to come";
  EXPECT_EQ(g().GetInt("DiamondsNum", 0), 850) << "not reset to the gift";
  EXPECT_EQ(g().GetString("NowPlayer"), "Player4");
  EXPECT_EQ(g().GetInt("targetPigNumDay", 0), 33);
  EXPECT_EQ(g().GetInt("weekDiamonds", 0), week);
  // Now the help counts as closed. 50 is below the gift of 600, so a grant on this third start
  // would show.
  g().SetString("firstTime", "false");
  g().SetInt("DiamondsNum", 50);
  Restart();
  u = MakeProfile();
  EXPECT_EQ(g().GetInt("DiamondsNum", 0), 50);
  EXPECT_EQ(u->firstTime(), "false");
}

TEST_F(ProfileTest, RefreshAppliesTheSkinAndTheDeathBurstColour) {
  UserData* u = MakeProfile(false);
  UserData::SceneLists lists;
  // 61 entries give the indices 0 to 60, just enough to include the special burst colour at 60.
  // Each colour has its own red value, 0.29 for 29 and 0.60 for 60, so a comparison tells which
  // index was used.
  for (int i = 0; i < 61; ++i) {
    auto m = std::make_shared<engine::Material>();
    m->name = "skin" + std::to_string(i);
    lists.PlayerMaterial.push_back(m);
    lists.TailSprite.push_back("Textures/Tail/tail_" + std::to_string(i));
    lists.YuanTexture.push_back(engine::Color(i / 100.0f, 0, 0, 1));
  }
  lists.TailMaterial = std::make_shared<engine::Material>();
  lists.MaterialSiWang = {std::make_shared<engine::Material>(), std::make_shared<engine::Material>()};
  u->FillSceneLists(lists);
  int theme = -1;
  sky_.setTheme = [&](int t) { theme = t; };
  // Skin 29 with theme 8 is one of the special pairs: the material and tail still come from index
  // 29, but both burst materials take colour 60.
  g().SetInt("NowMaterialID", 29);
  g().SetInt("NewSkyColor", 8);
  u->Refresh();
  EXPECT_EQ(theme, 8);
  EXPECT_EQ(u->NowMaterial(), u->scene().PlayerMaterial[29]);
  EXPECT_EQ(u->scene().TailMaterial->mainTexture, "Textures/Tail/tail_29");
  EXPECT_EQ(u->scene().MaterialSiWang[0]->color, u->scene().YuanTexture[60]);
  EXPECT_EQ(u->scene().MaterialSiWang[1]->color, u->scene().YuanTexture[60]);
  // Skin 2 is not in the special set, so even with theme 8 the burst uses its own index.
  g().SetInt("NowMaterialID", 2);
  u->Refresh();
  EXPECT_EQ(u->scene().MaterialSiWang[0]->color, u->scene().YuanTexture[2]);
  // The other half of the condition: skin 29 is special only with theme 8, so theme 3 gives colour
  // 29 again.
  g().SetInt("NowMaterialID", 29);
  g().SetInt("NewSkyColor", 3);
  u->Refresh();
  EXPECT_EQ(u->scene().MaterialSiWang[0]->color, u->scene().YuanTexture[29]);
  // An id beyond the scene's lists keeps what it has.
  g().SetInt("NowMaterialID", 75);
  // 75 is past the last index, 60, so the material of skin 29, applied by the previous Refresh,
  // must remain.
  u->Refresh();
  EXPECT_EQ(u->NowMaterial(), u->scene().PlayerMaterial[29]);
  for (int m : {1, 6, 29, 32, 33, 38, 39, 51}) EXPECT_EQ(UserData::DeathBurstColourIndex(8, m), 60);
  EXPECT_EQ(UserData::DeathBurstColourIndex(7, 29), 29);
}

TEST_F(ProfileTest, ChangeColorIsBlackOnlyWithTheme7) {
  UserData* u = MakeProfile(false);
  engine::Color got;
  int texture = -1;
  sky_.applyTextColour = [&](engine::Color c, int t) { got = c, texture = t; };
  u->SetSkyTheme(7);
  u->ChangeColor();
  EXPECT_EQ(got, engine::Color(0, 0, 0, 255));
  EXPECT_EQ(texture, 1);
  u->SetSkyTheme(0);
  u->ChangeColor();
  EXPECT_EQ(got, engine::Color(255, 255, 255, 255));
  EXPECT_EQ(texture, 0);
}

TEST_F(ProfileTest, SaveLvBoundaries) {
  UserData* u = MakeProfile(false);
  // Thresholds 10 30 60 100 160 260 400: a score equal to a threshold belongs to the next row.
  const std::pair<int, const char*> cases[] = {{1, "青铜"},   {9, "青铜"},   {10, "白银"}, {30, "黄金"},
                                               {259, "星耀"}, {260, "王者"}, {400, "王者"}, {100000, "王者"}};
  // Each threshold is the exclusive upper end of its row: 9 is under 10 and gets the first title,
  // while 10 moves on to the second. 259 is under 260, and 260 falls in the row that ends at 400.
  // From 400 up no row matches and the last title stays.
  for (auto [score, title] : cases) {
    g().SetInt("maxScore", score);
    u->SaveLv();
    EXPECT_EQ(u->Lv(), title) << score;
    EXPECT_EQ(g().GetString("Lv"), title) << score;
  }
  // A best score of 0 (or less) keeps the title and stores it unchanged.
  u->SetLv("");
  g().SetInt("maxScore", 0);
  u->SaveLv();
  EXPECT_EQ(u->Lv(), "");
  // The loop above left the last title under this key, so reading back an empty string shows that
  // SaveLv wrote the current title even though it chose no new one.
  EXPECT_EQ(g().GetString("Lv", "unset"), "");
  u->SetLv("白银");
  g().SetInt("maxScore", -3);
  u->SaveLv();
  EXPECT_EQ(g().GetString("Lv"), "白银");
}

TEST_F(ProfileTest, ANewRankingHas139RivalsAndThePlayer) {
  UserData* u = MakeProfile();
  g().SetInt("maxScore", 12);
  g().SetString("nickName", "风之子");
  g().SetString("avatarID", "3");
  u->ChangeLocalRankData(20, 0);
  ASSERT_EQ(u->localRankData().size(), 140u);
  ASSERT_EQ(u->mScoreList().size(), 139u);
  // Sets drop duplicates, so their sizes at the end count distinct names and distinct scores.
  std::set<int> scores;
  std::set<std::string> names;
  int players = 0;
  for (size_t i = 0; i < u->localRankData().size(); ++i) {
    const rankData& r = u->localRankData()[i];
    EXPECT_EQ(r.rankIndex, std::to_string(i));
    // The first row has no row above it to compare with. Equal neighbours are allowed, since
    // scores repeat.
    if (i) {
      EXPECT_LE(r.score, u->localRankData()[i - 1].score);
    }
    EXPECT_GE(r.score, 0);
    EXPECT_LE(r.score, 20);
    // Nothing in a row marks the player, so it is recognised by name, avatar and best score
    // together. rankIndex counts from 0 and myrankIndex from 1: a player in row 4 has place "5".
    if (r.nickName == "风之子" && r.avatarID == "3" && r.score == 12) {
      ++players;
      EXPECT_EQ(g().GetString("myrankIndex"), std::to_string(i + 1));
    } else {
      names.insert(r.nickName);
      scores.insert(r.score);
      EXPECT_GE(std::stoi(r.avatarID), 0);
      EXPECT_LE(std::stoi(r.avatarID), 5);
    }
  }
  EXPECT_EQ(players, 1);
  EXPECT_EQ(names.size(), 139u) << "distinct rival names";
  // Bounds of 0 and 20 leave only 21 possible scores, so 139 rivals must share some.
  EXPECT_LT(scores.size(), 139u) << "scores repeat";
  EXPECT_EQ(u->rankingNameID().size(), 139u);
  // The stored form: one object per row, best first, members in order.
  auto j = nlohmann::ordered_json::parse(g().GetString("localRankData"));
  ASSERT_EQ(j.size(), 140u);
  EXPECT_EQ(j[0].begin().key(), "rankIndex");
  EXPECT_EQ(j[0].dump().find(R"({"rankIndex":"0","avatarID":")"), 0u);
  EXPECT_TRUE(j[0]["score"].is_number());
  // Bounds in the other order work the same.
  g().SetString("localRankData", "");
  u->ChangeLocalRankData(100, 160);
  for (int s : u->mScoreList()) {
    EXPECT_GE(s, 100);
    EXPECT_LE(s, 160);
  }
}

TEST_F(ProfileTest, TiesAndTheLoadedRankingRule) {
  UserData* u = MakeProfile();
  g().SetInt("maxScore", 5);
  g().SetString("nickName", "me");
  g().SetString("avatarID", "1");
  // Two rows equal the player's: the later place wins.
  g().SetString("localRankData", R"([{"rankIndex":"0","avatarID":"1","nickName":"me","score":5},
      {"rankIndex":"1","avatarID":"2","nickName":"a","score":9},
      {"rankIndex":"2","avatarID":"1","nickName":"me","score":5},
      {"rankIndex":"3","avatarID":"0","nickName":"b","score":1}])");
  // Sorting gives a 9, me 5, me 5, b 1. The player matches places 2 and 3, and the later one is
  // stored.
  u->ChangeLocalRankData(20, 0);
  ASSERT_EQ(u->localRankData().size(), 4u);  // no extra player row for a loaded ranking
  EXPECT_EQ(u->localRankData()[0].nickName, "a");
  EXPECT_EQ(g().GetString("myrankIndex"), "3");
  // The stored player row no longer matches the best score: the place is kept.
  g().SetInt("maxScore", 7);
  // Both stored player rows still have 5, so nothing matches a best score of 7. No row is updated
  // or added, and place "3" stays from the call before.
  u->ChangeLocalRankData(20, 0);
  EXPECT_EQ(g().GetString("myrankIndex"), "3");
  EXPECT_EQ(u->localRankData().size(), 4u);
}

TEST_F(ProfileTest, ARankingThatIsNotJsonIsLoggedAndRebuilt) {
  UserData* u = MakeProfile();
  // Four ways to fail: text cut short, an object instead of an array, rows that are not objects,
  // and a score that is not a number.
  for (const char* bad : {"[{\"rankIndex\":", "{\"a\":1}", "[1,2]", "[{\"score\":\"many\"}]"}) {
    // Cleared each round, so an error logged for an earlier text cannot satisfy the check.
    engine::Debug::ClearRecent();
    g().SetString("localRankData", bad);
    u->ChangeLocalRankData(20, 0);
    EXPECT_TRUE(Logged(LogLevel::Error, "\"localRankData\" is not a valid ranking")) << bad;
    EXPECT_EQ(u->localRankData().size(), 140u) << bad;
    // The rebuilt ranking has also replaced the bad text in the store.
    EXPECT_TRUE(nlohmann::json::accept(g().GetString("localRankData")));
  }
}

TEST_F(ProfileTest, EqualBoundsDoNotHang) {
  UserData* u = MakeProfile();
  // Sets the number of rivals, normally 139, to five. Equal bounds leave 7 as the only possible
  // score, so all five get it.
  u->SetRandomNum(5);
  u->ChangeLocalRankData(7, 7);
  EXPECT_EQ(u->mScoreList(), (std::vector<int>{7, 7, 7, 7, 7}));
}

// Too few distinct Index values for 139 distinct rivals (a repeated Index, or cells that
// were not numbers and read as 0): the ranking is still built, with names repeating, and
// the table is reported.
TEST_F(ProfileTest, ANameTableWithFewDistinctIndexesDoesNotHang) {
  UserData* u = MakeProfile();
  for (int distinct : {10, 1}) {
    auto& rows = tables_->RankingNameConfig()->_RankingNameInfo;
    // The table must keep enough rows, so that the shortage comes from repeated Index values
    // alone.
    ASSERT_GE(rows.size(), 139u);
    // With 10 the indexes run 0 to 9 over and over; with 1 each row has index 0.
    for (size_t k = 0; k < rows.size(); ++k) rows[k].Index = static_cast<int>(k) % distinct;
    engine::Debug::ClearRecent();
    g().SetString("localRankData", "");
    u->ChangeLocalRankData(20, 0);
    EXPECT_EQ(u->localRankData().size(), 140u) << distinct;
    // rankingNameID holds each index once and stops at what the table offers, 10 or 1, while the
    // ranking itself still reaches 140 rows.
    EXPECT_EQ(u->rankingNameID().size(), static_cast<size_t>(distinct));
    EXPECT_EQ(std::set<int>(u->rankingNameID().begin(), u->rankingNameID().end()).size(), static_cast<size_t>(distinct));
    EXPECT_TRUE(Logged(LogLevel::Error, "distinct Index values; rival names repeat")) << distinct;
  }
}

TEST_F(ProfileTest, RewardsAndCounters) {
  UserData* u = MakeProfile();
  // The counter fake is attached after Start has run, so the 600 it would have received is entered
  // by hand.
  int popups = 0, counter = 600;
  popup_.show = [&] { ++popups; };
  ui_.setDiamonds = [&](int n) { counter = n; };
  ui_.addDiamonds = [&](int n) { counter += n; };
  std::vector<std::pair<int, int>> changes;  // total, delta
  auto sub = ctx().events().Subscribe<DiamondsChanged>([&](const DiamondsChanged& e) { changes.emplace_back(e.total, e.delta); });
  u->GiveDiamonds(150);
  EXPECT_EQ(g().GetInt("DiamondsNum", 0), 750);
  scene_->Tick(1.0f / 60);
  EXPECT_EQ(changes, (std::vector<std::pair<int, int>>{{750, 150}}));
  EXPECT_EQ(u->num(), 150);
  EXPECT_EQ(u->type(), "Diamonds");
  EXPECT_EQ(popups, 1);
  // 600 + 150, so the reward reached the counter exactly once, whether set or added.
  EXPECT_EQ(counter, 750);
  EXPECT_TRUE(Logged(LogLevel::Info, "奖励的钻石...150"));
  u->AddDiamonds(3);
  EXPECT_EQ(counter, 753);
  EXPECT_EQ(g().GetInt("DiamondsNum", 0), 750);  // the store is not touched
  // AddDiamonds moved only the displayed number, to 753. Refresh reads the store again and brings
  // it back to 750.
  u->Refresh();
  EXPECT_EQ(counter, 750);
  u->AddPigNum(2);
  u->AddPigNum(1);
  EXPECT_EQ(u->pigNumDay(), 3);
  EXPECT_EQ(u->pigNumWeek(), 3);
  // The pig counts add up in the profile's memory, 2 + 1 = 3. The default of -1 coming back shows
  // that AddPigNum did not write the key.
  EXPECT_EQ(g().GetInt("pigNumDay", -1), -1);
  // Without those parts in the game nothing breaks.
  ctx().uiController.Unbind(&ui_);
  ctx().rewardPopup.Unbind(&popup_);
  u->GiveDiamonds(1);
  u->AddDiamonds(1);
  // Only GiveDiamonds writes the store, so two calls of 1 after 750 give 751.
  EXPECT_EQ(g().GetInt("DiamondsNum", 0), 751);
}

TEST_F(ProfileTest, SaveExitGameTimeStampsEvery600Calls) {
  UserData* u = MakeProfile();
  // 599 calls must leave no stamp; the next one writes it. At 60 calls a second, 600 make the 10
  // seconds named in the log text.
  for (int i = 0; i < 599; ++i) u->SaveExitGameTime();
  EXPECT_EQ(g().GetString("ReceiveTime", "none"), "none");
  u->SaveExitGameTime();
  EXPECT_NE(g().GetString("ReceiveTime", "none"), "none");
  EXPECT_TRUE(Logged(LogLevel::Info, "10秒保存一次时间... "));
  EXPECT_EQ(u->time1(), 0);
  EXPECT_EQ(u->time2(), 0);
}

TEST_F(ProfileTest, AStoredScoreBeyondTheIntRangeIsClamped) {
  UserData* u = MakeProfile();
  g().SetString("localRankData", R"([{"rankIndex":"0","avatarID":"1","nickName":"a","score":1e300},
      {"rankIndex":"1","avatarID":"1","nickName":"b","score":12.7},
      {"rankIndex":"2","avatarID":"1","nickName":"c","score":-3.5},
      {"rankIndex":"3","avatarID":"1","nickName":"d","score":-1e300}])");
  // Fractions are cut toward zero, 12.7 to 12 and -3.5 to -3, and values outside int stop at its
  // ends. Converting such a double to int directly would be undefined.
  u->ChangeLocalRankData(20, 0);
  ASSERT_EQ(u->localRankData().size(), 4u);
  std::multiset<int> scores;
  for (const auto& r : u->localRankData()) scores.insert(r.score);
  // The lowest int is written as a subtraction because 2147483648 does not fit an int, and the
  // braces would refuse the wider type.
  EXPECT_EQ(scores, (std::multiset<int>{2147483647, 12, -3, -2147483647 - 1}));
}
