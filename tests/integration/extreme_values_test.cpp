// A whole game over a store that holds the largest 32-bit integer in its counters: the
// menu's start button and a level add to them without overflowing (the sanitizer build
// stops at the first signed overflow) and nothing shows a negative number.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "app/runner.h"
#include "backend/headless/headless_platform.h"
#include "save/store_fixture.h"

using save_test::StoreTest;

TEST_F(StoreTest, AGameOverExtremeStoredCountersKeepsThemInRange) {
  engine::PlayerPrefs::SetString(
      "GameData", StringEncryption::EncryptDES("1|#|DiamondsNum|#|2147483647|*|1|#|runTime|#|2147483647|*|"
                                               "1|#|nowCheckpointNum|#|2147483647|*|1|#|maxScore|#|2147483647",
                                               "3d1219c7"));
  engine::PlayerPrefs::Save();
  app::RunnerOptions o;
  o.dataDir = dir_;
  app::Runner runner(o, std::make_unique<backend::HeadlessPlatform>());
  std::string error;
  ASSERT_TRUE(runner.Start(error)) << error;
  ASSERT_TRUE(runner.RunScript("frames 130\nclick LoginEveryDayDlg/Panel/CloseBtn\nframes 20\nclick StartBtn\nautopilot on\nframes 300\n",
                               "extreme", error))
      << error;
  auto d = nlohmann::json::parse(runner.DumpJson());
  // (A first start replaces the diamonds with its gift: the store's own test covers them.)
  for (const char* key : {"runTime", "nowCheckpointNum", "maxScore"}) {
    ASSERT_TRUE(d["save"]["int"].contains(key)) << key;
    int v = d["save"]["int"][key];
    EXPECT_GE(v, 0) << key;
  }
  for (auto& label : d["ui"]["labels"])
    EXPECT_EQ(label["text"].get<std::string>().find("-2147483648"), std::string::npos) << label.dump();
}
