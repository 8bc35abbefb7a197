// Configuration tables: import, look-ups, the JSON form in the store, SetInfo, and the shipped tables.
#include <cmath>
#include <set>

#include "engine/prefab.h"
#include "engine/scene.h"
#include "game/context/game_context.h"
#include "game/config/config_list.h"
#include "game/config/csv.h"
#include "save/store_fixture.h"

using engine::LogLevel;
using save_test::StoreTest;

namespace {

class ConfigTest : public StoreTest {
 protected:
  // The store comes up first, then the caches are emptied: LoadAsset hands back a table it has
  // already loaded, so one left by an earlier test would skip the import and the write to this
  // test's store.
  void SetUp() override {
    StoreTest::SetUp();
    ClearTableCaches();
  }
  // Reverse order of SetUp: the tables are dropped while the store they were loaded with still
  // exists.
  void TearDown() override {
    ClearTableCaches();
    StoreTest::TearDown();
  }
  // Needs a line for each table class that caches its asset; one left out would carry changed
  // records from test to test. Some tests also call it midway, together with Restart, to act as a
  // new process.
  static void ClearTableCaches() {
    CheckpointConfig::ClearCache();
    IncreaseSpeedConfig::ClearCache();
    LevelConfig::ClearCache();
    LoginEveryDayConfig::ClearCache();
    RankingNameConfig::ClearCache();
    RoleConfig::ClearCache();
    TimeRewardConfig::ClearCache();
  }
  // Fails the running test itself through ADD_FAILURE, so callers may ignore the result. It stops
  // at the first error in the recent log, so errors a test provokes on purpose must be cleared
  // before calling it.
  static bool NoErrors() {
    for (auto& l : engine::Debug::Recent())
      if (l.level == LogLevel::Error) {
        ADD_FAILURE() << l.text;
        return false;
      }
    return true;
  }
};

// The ball's jump at 60 frames per second, in floats as the ball runs it: frames in the
// air and the highest point.
struct Arc {
  int frames = 0;
  float height = 0;
};
// Steps the jump frame by frame, first up, then down. The acceleration must be above 0, or the
// rise never ends. With 0.4 and 1.1 the step shrinks by 0.01833 a frame and passes zero in frame
// 22, with a peak of about 8.33; the fall takes 30 more frames, 52 in all.
Arc Jump(float jumpSpeed1, float acceleration) {
  const float dt = 1.0f / 60;
  Arc a;
  float y = 0, step = jumpSpeed1, down = 0;
  for (;;) {
    step -= acceleration * dt;
    // The rise moves by twice the step, while the fall below moves by its speed once, so the two
    // halves differ in length.
    y += 2 * step;
    ++a.frames;
    // The frame that ends the rise has a step of zero or less and can lower y, so the peak is kept
    // apart from the current height.
    a.height = std::max(a.height, y);
    if (step <= 0) break;
  }
  // The fall ends at 0.1 and not at 0; another limit could change the frame count and with it the
  // jump lengths checked below.
  while (y > 0.1f) {
    down += acceleration * dt;
    y -= down;
    ++a.frames;
  }
  return a;
}

}  // namespace

TEST_F(ConfigTest, ParseReadsCellsByColumn) {
  // Spaces around a number are dropped, so " 40 " reads as 40, while JumpSpeed and TriggerDistance
  // stay text.
  IncreaseSpeedInfo s = IncreaseSpeedInfo::Parse({"3", "29", "0.45", "1.38", "x12", "3", " 40 ", "-5"});
  EXPECT_EQ(s.Index, 3);
  EXPECT_EQ(s.PlayerSpeed, 29);
  EXPECT_EQ(s.JumpSpeed, "0.45");
  EXPECT_EQ(s.Distance, 0);  // not a number: 0, no error
  EXPECT_EQ(s.TriggerDistance, "3");
  EXPECT_EQ(s.Distance1, 40);
  EXPECT_EQ(s.Distance2, -5);
  // Only the spelling "True" sets the flag; the other two forms here read as false without
  // stopping the parse.
  EXPECT_FALSE(LoginEveryDayInfo::Parse({"0", "Diamonds", "100", "true"}).Have);
  EXPECT_FALSE(LoginEveryDayInfo::Parse({"0", "Diamonds", "100", "TRUE"}).Have);
  EXPECT_TRUE(LoginEveryDayInfo::Parse({"0", "Diamonds", "100", "True"}).Have);
  RoleInfo r = RoleInfo::Parse({"7", "Player7", " 400", "0"});
  EXPECT_EQ(r.Price, " 400");  // text cells unchanged
}

TEST_F(ConfigTest, MalformedRowsAreReportedWithFileAndLineAndSkipped) {
  auto t = LevelConfig::FromCsv(
      "Index,Name,Score\n"
      "0,青铜,10\n"
      "\n"
      "1,白银\n"                         // line 4: too few cells
      "2,\"黄,金\",60\r\n"               // quoted comma, CRLF
      "3,铂\"金,100\n"                   // line 6: stray quote
      "4,钻石,160,extra\n"               // line 7: too many cells
      "5,\"星\"\"耀\",260\n"             // doubled quote
      "6,\"王者,400\n",                  // line 9: never closed
      "Config/LevelConfig.csv");
  ASSERT_EQ(t->_LevelInfo.size(), 3u);
  EXPECT_EQ(t->_LevelInfo[1].Name, "黄,金");
  EXPECT_EQ(t->_LevelInfo[1].Score, 60);
  EXPECT_EQ(t->_LevelInfo[2].Name, "星\"耀");
  EXPECT_TRUE(Logged(LogLevel::Error, "Config/LevelConfig.csv:4: 2 cells, but a LevelInfo row has 3; row skipped"));
  EXPECT_TRUE(Logged(LogLevel::Error, "Config/LevelConfig.csv:6: a quote inside an unquoted cell"));
  EXPECT_TRUE(Logged(LogLevel::Error, "Config/LevelConfig.csv:7: 4 cells"));
  EXPECT_TRUE(Logged(LogLevel::Error, "Config/LevelConfig.csv:9: a quoted cell is not closed"));
  engine::Debug::ClearRecent();
  // Title stands where Name belongs, and the message quotes the full header expected for this
  // table.
  LevelConfig::FromCsv("Index,Title,Score\n0,a,1\n", "x.csv");
  EXPECT_TRUE(Logged(LogLevel::Error, "x.csv:1: the header should read Index,Name,Score"));
}

TEST_F(ConfigTest, GetInfoFindsByIndexAndTheLaterDuplicateWins) {
  // Index 5 comes before 2 and appears twice, so a record's place in the list says nothing about
  // its Index here.
  auto t = RoleConfig::FromCsv("Index,Name,Price,Have\n0,Player0,0,1\n5,first,400,0\n2,Player2,400,0\n5,second,400,0\n");
  ASSERT_NE(t->GetInfo(5), nullptr);
  EXPECT_EQ(t->GetInfo(5)->Name, "second");
  EXPECT_EQ(t->GetInfo(2)->Name, "Player2");
  // A failed look-up gives null and also logs an error, so callers must test the pointer before
  // using it.
  EXPECT_EQ(t->GetInfo(1), nullptr);
  EXPECT_TRUE(Logged(LogLevel::Error, "RoleConfig: no record with Index 1"));
  // The record is shared: a change shows through later look-ups.
  t->GetInfo(2)->Have = "1";
  EXPECT_EQ(t->_RoleConfigInfo[2].Have, "1");
  // Numbered in order (read by place) up to a duplicate further on.
  auto ordered = RoleConfig::FromCsv("Index,Name,Price,Have\n0,a,0,1\n1,b,0,0\n2,c,0,0\n1,d,0,0\n");
  EXPECT_EQ(ordered->GetInfo(0)->Name, "a");
  EXPECT_EQ(ordered->GetInfo(1)->Name, "d");
  EXPECT_EQ(ordered->GetInfo(2)->Name, "c");
  EXPECT_EQ(ordered->GetInfo(4), nullptr);
}

TEST_F(ConfigTest, SetInfoMarksByListPositionAndAlwaysSaves) {
  auto t = RoleConfig::FromCsv("Index,Name,Price,Have\n0,Player0,0,1\n1,Player1,400,0\n2,Player2,400,0\n3,Player3,400,0\n");
  // FromCsv was given no store, so one is set by hand before SetInfo, which saves.
  t->store = &store();
  t->SetInfo(4);  // the record count: nothing changes, the JSON is still written
  for (auto& r : t->_RoleConfigInfo) EXPECT_EQ(r.Have, r.Index == 0 ? "1" : "0");
  EXPECT_EQ(store().GetString("RoleConfig"), t->ToJson());
  // A position below 0 must be harmless as well; the valid 3 after it still marks its record.
  t->SetInfo(-1);
  t->SetInfo(3);
  EXPECT_EQ(t->GetInfo(3)->Have, "1");
  // Price and Have are text in this table and so are quoted in the JSON, while Have in the
  // calendar below is a plain true or false.
  EXPECT_NE(store().GetString("RoleConfig").find(R"({"Index":3,"Name":"Player3","Price":"400","Have":"1"})"),
            std::string::npos);

  auto days = LoginEveryDayConfig::FromCsv("Index,Type,Number,Have\n0,Diamonds,100,False\n1,Player,1,False\n2,Diamonds,200,True\n");
  days->store = &store();
  days->SetInfo(1);
  EXPECT_TRUE(days->GetInfo(1)->Have);
  // The whole string is compared, which fixes the member order and the absence of spaces in the
  // saved form.
  EXPECT_EQ(store().GetString("LoginEveryDayConfig"),
            R"({"_LoginEveryDayInfo":[{"Index":0,"Type":"Diamonds","Number":100,"Have":false},)"
            R"({"Index":1,"Type":"Player","Number":1,"Have":true},{"Index":2,"Type":"Diamonds","Number":200,"Have":true}]})");
  // Clears the Have flags and leaves a 1 under numbered keys. Three records reach up to dayNmae22,
  // so dayNmae23 still gives the default 0. The key's spelling is part of the saved data and must
  // stay as it is.
  days->SetInfoSeven();
  for (auto& d : days->_LoginEveryDayInfo) EXPECT_FALSE(d.Have);
  EXPECT_EQ(store().GetInt("dayNmae20", 0), 1);
  EXPECT_EQ(store().GetInt("dayNmae22", 0), 1);
  EXPECT_EQ(store().GetInt("dayNmae23", 0), 0);
}

TEST_F(ConfigTest, LoadingWritesTheJsonFormIntoTheStore) {
  // The path has no extension; the import adds .csv, as the message for the missing table below
  // shows.
  auto levels = LevelConfig::LoadAsset("Config/LevelConfig", &store());
  ASSERT_TRUE(levels);
  EXPECT_EQ(levels->assetPath, "Config/LevelConfig");
  EXPECT_EQ(store().GetString("LevelConfig"),
            R"({"_LevelInfo":[{"Index":0,"Name":"青铜","Score":10},{"Index":1,"Name":"白银","Score":30},)"
            R"({"Index":2,"Name":"黄金","Score":60},{"Index":3,"Name":"铂金","Score":100},{"Index":4,"Name":"钻石","Score":160},)"
            R"({"Index":5,"Name":"星耀","Score":260},{"Index":6,"Name":"王者","Score":400}]})");
  EXPECT_EQ(LevelConfig::LoadAsset("Config/LevelConfig", &store()), levels);  // one asset per process
  // Every start writes the asset's data again, over what an earlier start wrote.
  levels->GetInfo(0)->Name = "changed";
  levels->SaveData();
  ClearTableCaches();
  Restart();
  LevelConfig::LoadAsset("Config/LevelConfig", &store());
  EXPECT_NE(store().GetString("LevelConfig").find("青铜"), std::string::npos);
  EXPECT_EQ(LevelConfig::LoadAsset("Config/Missing", &store()), nullptr);
  EXPECT_TRUE(Logged(LogLevel::Error, "Config/Missing.csv is missing"));
}

TEST_F(ConfigTest, WithFirstNotOneTheStoredFormIsReadBack) {
  // Both values must be in the store before LoadAsset, which picks the source while loading. The
  // stored form has two records and the shipped table eight, so the size tells which one was used.
  store().SetInt("first", 0);
  store().SetString("TimeRewardConfig", R"({"_TimeRewardInfo":[{"Index":0,"Time":5,"Number":9},{"Index":1,"Time":7}]})");
  auto t = TimeRewardConfig::LoadAsset("Config/TimeRewardConfig", &store());
  ASSERT_EQ(t->_TimeRewardInfo.size(), 2u);
  EXPECT_EQ(t->GetInfo(0)->Time, 5);
  EXPECT_EQ(t->GetInfo(1)->Number, 0);  // a missing member keeps the field's default
  // An unusable stored form is reported and the asset's records stay.
  store().SetString("CheckpointConfig", R"({"_CheckpointInfo":[{"Index":"zero"}]})");
  auto c = CheckpointConfig::LoadAsset("Config/CheckpointConfig", &store());
  EXPECT_EQ(c->_CheckpointInfo.size(), 8u);
  EXPECT_EQ(c->GetInfo(0)->Number, 1525);
  EXPECT_TRUE(Logged(LogLevel::Error, "CheckpointConfig: the stored JSON form is unusable"));
  auto l = LevelConfig::LoadAsset("Config/LevelConfig", &store());  // no stored form at all
  EXPECT_EQ(l->_LevelInfo.size(), 7u);
}

TEST_F(ConfigTest, ConfigListLoadsItsTablesFromTheSceneSetUp) {
  // The scene is made current before its JSON is loaded, and the ConfigList is then looked up
  // through that scene's context.
  auto scene = std::make_unique<engine::Scene>();
  engine::Scene::SetCurrent(scene.get());
  auto roots = engine::LoadSceneJsonText(R"({"roots": [{"name": "ConfigList", "components": [{"type": "ConfigList",
      "RoleConfig": "Config/RoleConfig", "LoginEveryDayConfig": "Config/LoginEveryDayConfig",
      "TimeRewardConfig": "Config/TimeRewardConfig", "IncreaseSpeedConfig": "Config/IncreaseSpeedConfig",
      "LevelConfig": "Config/LevelConfig", "RankingNameConfig": "Config/RankingNameConfig",
      "CheckpointConfig": "Config/CheckpointConfig"}]}]})");
  ASSERT_EQ(roots.size(), 1u);
  ConfigList* list = GameContext::Of(*scene).config();
  ASSERT_NE(list, nullptr);
  ASSERT_TRUE(list->RoleConfig() && list->CheckpointConfig() && list->RankingNameConfig());
  EXPECT_EQ(list->CheckpointConfig()->GetInfo(7)->Number, 4025);
  // rfind with position 0 only tries the start of the string, so this is a prefix test: each table
  // is stored under its class name, as an object whose first member begins with an underscore.
  for (const char* key : {"CheckpointConfig", "IncreaseSpeedConfig", "LevelConfig", "LoginEveryDayConfig", "RankingNameConfig",
                          "RoleConfig", "TimeRewardConfig"})
    EXPECT_EQ(GameContext::Of(*scene).store().GetString(key).rfind(std::string("{\"_"), 0), 0u) << key;
  NoErrors();
  scene.reset();
  // SetCurrent was given a bare pointer, so it is reset to keep later code from reaching the
  // destroyed scene.
  engine::Scene::SetCurrent(nullptr);
}

// ---- the shipped tables ------------------------------------------------------------

TEST_F(ConfigTest, ShippedTablesImportCleanlyWithIndexesInListOrder) {
  ConfigList list;
  list.LoadStandardTables();
  NoErrors();
  // SetInfo marks by list position while GetInfo looks up by Index. Keeping the two equal in the
  // shipped tables makes both reach the same record. A wrong count leaves only this lambda, so the
  // remaining tables are still checked.
  auto indexesInOrder = [](auto& records, size_t count) {
    ASSERT_EQ(records.size(), count);
    for (size_t i = 0; i < records.size(); ++i) EXPECT_EQ(records[i].Index, static_cast<int>(i));
  };
  indexesInOrder(list.CheckpointConfig()->_CheckpointInfo, 8);
  indexesInOrder(list.IncreaseSpeedConfig()->_IncreaseSpeedInfo, 13);
  indexesInOrder(list.LevelConfig()->_LevelInfo, 7);
  indexesInOrder(list.LoginEveryDayConfig()->_LoginEveryDayInfo, 7);
  indexesInOrder(list.RoleConfig()->_RoleConfigInfo, 76);
  indexesInOrder(list.TimeRewardConfig()->_TimeRewardInfo, 8);
  // Compared with its own size, so only the order is checked and names can be added freely.
  indexesInOrder(list.RankingNameConfig()->_RankingNameInfo, list.RankingNameConfig()->_RankingNameInfo.size());
}

TEST_F(ConfigTest, ShippedLevelsRunFrom1525AndFitTheTrackBuilder) {
  auto t = CheckpointConfig::LoadAsset("Config/CheckpointConfig", &store());
  int previous = 0;
  for (auto& r : t->_CheckpointInfo) {
    EXPECT_GE(r.Number, 1525);
    EXPECT_GT(r.Number, previous);
    // For 1525 this is 600, giving 6 segments; for the last level, 4025, it is 3100, giving 31. A
    // number between two hundreds would lose its remainder in the division.
    EXPECT_EQ((r.Number - 925) % 100, 0) << "whole segments: indexEnd = (Number - 925) / 100";
    previous = r.Number;
  }
  EXPECT_EQ(t->GetInfo(0)->Number, 1525);
}

TEST_F(ConfigTest, ShippedSpeedStepsRiseAndEveryJumpKeepsTheSameArc) {
  auto t = IncreaseSpeedConfig::LoadAsset("Config/IncreaseSpeedConfig", &store());
  EXPECT_EQ(t->GetInfo(0)->PlayerSpeed, 26) << "the ball's start speed";
  // The last step at which each distance column need not rise yet: Distance must grow from step 1,
  // Distance1 from step 4 and Distance2 from step 6.
  const int firstStep[3] = {0, 3, 5};
  for (int i = 0; i <= 12; ++i) {
    SCOPED_TRACE("step " + std::to_string(i));
    IncreaseSpeedInfo& r = *t->GetInfo(i);
    if (i > 0) {
      const IncreaseSpeedInfo& p = *t->GetInfo(i - 1);
      EXPECT_GT(r.PlayerSpeed, p.PlayerSpeed);
      const int now[3] = {r.Distance, r.Distance1, r.Distance2}, before[3] = {p.Distance, p.Distance1, p.Distance2};
      for (int c = 0; c < 3; ++c)
        if (i > firstStep[c]) {
          EXPECT_GT(now[c], before[c]) << "column " << c;
        }
    }
    EXPECT_LT(r.PlayerSpeed, 50) << "the boost cap";
    size_t used = 0;
    // stof stops at the first character it cannot use and puts the count read into used. Comparing
    // that with the length rejects trailing text, which would otherwise pass unnoticed.
    const float jump = std::stof(r.JumpSpeed, &used);
    EXPECT_EQ(used, r.JumpSpeed.size());
    const float acc = std::stof(r.Acceleration, &used);
    EXPECT_EQ(used, r.Acceleration.size());
    // Converting there and back rejects spaces, leading zeros and trailing text: "03" would come
    // back as "3".
    EXPECT_EQ(std::to_string(std::stoi(r.TriggerDistance)), r.TriggerDistance);
    // The arc in space is the same at every step: as high, and as long on the track, as
    // the default jump at the start speed (8.3 high, 22.5 long), so a pad's obstacle that
    // is cleared at one step is cleared at all of them.
    Arc a = Jump(jump, acc);
    // Speed times time in the air. At the start, 26 * 52 / 60 is about 22.5; at speed 29 only 46
    // or 47 frames stay within the tolerance, so a faster step needs a shorter jump of the same
    // height.
    const float length = r.PlayerSpeed * a.frames / 60.0f;
    EXPECT_NEAR(a.height, 8.33f, 0.1f);
    EXPECT_NEAR(length, 22.5f, 0.5f);
    // The rise is not at a frame boundary, so float rounding cannot change its length.
    const float riseFrames = jump / (acc / 60.0f);
    EXPECT_GT(std::fabs(riseFrames - std::round(riseFrames)), 0.1f);
  }
  Arc defaults = Jump(0.4f, 1.1f);
  EXPECT_EQ(defaults.frames, 52);
}

TEST_F(ConfigTest, ShippedPlayerLevelsCalendarNamesSkinsAndStages) {
  auto levels = LevelConfig::LoadAsset("Config/LevelConfig", &store());
  std::set<std::string> titles;
  for (size_t i = 0; i < levels->_LevelInfo.size(); ++i) {
    titles.insert(levels->_LevelInfo[i].Name);
    // The first level has no predecessor to compare with.
    if (i) {
      EXPECT_GT(levels->_LevelInfo[i].Score, levels->_LevelInfo[i - 1].Score);
    }
  }
  EXPECT_EQ(titles.size(), 7u);
  EXPECT_EQ(levels->GetInfo(5)->Score, 260) << "the level card writes 260超越~ for the top band";

  auto days = LoginEveryDayConfig::LoadAsset("Config/LoginEveryDayConfig", &store());
  int skinDays = 0;
  for (auto& d : days->_LoginEveryDayInfo) {
    // The shipped calendar must start with no day marked as taken.
    EXPECT_FALSE(d.Have);
    EXPECT_NE(d.Number, 0) << "a skin day with Number 0 pays nothing";
    if (d.Type == "Player") ++skinDays;
  }
  EXPECT_GE(skinDays, 1);

  auto names = RankingNameConfig::LoadAsset("Config/RankingNameConfig", &store());
  std::set<std::string> distinct;
  for (auto& n : names->_RankingNameInfo) {
    EXPECT_FALSE(n.Name.empty());
    EXPECT_EQ(n.Name.find("|"), std::string::npos) << "a separator would spoil the store's record";
    distinct.insert(n.Name);
  }
  EXPECT_GE(distinct.size(), 200u);
  // Equal sizes mean that no name occurs twice, since the set drops repeats.
  EXPECT_EQ(distinct.size(), names->_RankingNameInfo.size());

  auto skins = RoleConfig::LoadAsset("Config/RoleConfig", &store());
  for (auto& s : skins->_RoleConfigInfo) {
    // The name must follow from the Index, as in Player7 for 7, and only skin 0 is owned at the
    // start.
    EXPECT_EQ(s.Name, "Player" + std::to_string(s.Index));
    EXPECT_FALSE(s.Price.empty());
    EXPECT_EQ(s.Have, s.Index == 0 ? "1" : "0");
  }

  auto stages = TimeRewardConfig::LoadAsset("Config/TimeRewardConfig", &store());
  // Starts at 2, so stage 0 is left out of the comparison and stage 1 is the first one to be
  // exceeded; 7 is the last of the eight records.
  for (int i = 2; i <= 7; ++i) {
    EXPECT_GT(stages->GetInfo(i)->Time, stages->GetInfo(i - 1)->Time);
    EXPECT_GT(stages->GetInfo(i)->Number, stages->GetInfo(i - 1)->Number);
  }
}
