/*
 * Drives a runner on the headless platform, starting in the game scene, through script text and
 * single commands. Each runner needs a successful Start before it takes commands, and failures
 * come back as false with an error text. The results are read from the JSON dump, the error text
 * and the engine's global frame and input state.
 */
#include "app/runner.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "backend/headless/headless_platform.h"
#include "engine/input.h"
#include "engine/time.h"

namespace {
// Only clears the path and does not create it; the directory is left for the runner to make.
std::string TempDir(const char* name) {
  auto dir = std::filesystem::temp_directory_path() / (std::string("rollrun-") + name + "-" + std::to_string(getpid()));
  std::filesystem::remove_all(dir);
  return dir.string();
}

app::Runner MakeRunner(const std::string& dir) {
  app::RunnerOptions o;
  o.dataDir = dir;
  o.firstScene = "Game";
  return app::Runner(o, std::make_unique<backend::HeadlessPlatform>());
}
}  // namespace

TEST(Runner, DumpHasTheStateFields) {
  auto runner = MakeRunner(TempDir("dump"));
  std::string error;
  ASSERT_TRUE(runner.Start(error)) << error;
  // The clock command runs no frame of its own, so the dump below still says 30.
  ASSERT_TRUE(runner.RunScript("frames 30\nclock 2026-03-02T08:00:00\n", "s.txt", error)) << error;
  auto d = nlohmann::json::parse(runner.DumpJson());
  EXPECT_EQ(d["frame"], 30);
  for (const char* key : {"time", "timeScale", "deviceId", "save", "prefs", "activeObjects", "log", "audio", "ads",
                          "analytics"})
    EXPECT_TRUE(d.contains(key)) << key;
  EXPECT_TRUE(d["save"].contains("int"));
  // Thirteen characters reach as far as the hour, so minutes and seconds are free to move on.
  EXPECT_EQ(d["clock"].get<std::string>().substr(0, 13), "2026-03-02T08");
}

TEST(Runner, BadLinesStopTheScriptWithTheirLineNumber) {
  struct Case {
    const char* script;
    const char* expected;
  } cases[] = {
      {"frames 2\nfly away\n", "s.txt:2: unknown command \"fly\""},
      {"# comment\n\nframes x\n", "s.txt:3: frames: N must be a whole number"},
      {"drag 40\n", "s.txt:1: usage: drag DX FRAMES"},
      {"key Q\n", "s.txt:1: key: unknown key \"Q\""},
      {"clock yesterday\n", "s.txt:1: clock: \"yesterday\" is not a date"},
      {"click NoSuchButton\n", "s.txt:1: no active UI object named \"NoSuchButton\""},
  };
  for (const Case& c : cases) {
    // A new runner for each case, since a script may have run some lines before it failed, as
    // "frames 2" does in the first.
    auto runner = MakeRunner(TempDir("bad"));
    std::string error;
    ASSERT_TRUE(runner.Start(error)) << error;
    EXPECT_FALSE(runner.RunScript(c.script, "s.txt", error)) << c.script;
    // rfind from position 0 matches only at the very start, so the text must begin with the file
    // and line but may go on after the expected part.
    EXPECT_EQ(error.rfind(c.expected, 0), 0u) << "got: " << error;
  }
}

TEST(Runner, DragMovesOneFingerByTheGivenPixels) {
  auto runner = MakeRunner(TempDir("drag"));
  std::string error;
  ASSERT_TRUE(runner.Start(error)) << error;
  // The counter is static and may not start at 0, so only the difference is checked.
  int before = engine::Time::frameCount;
  ASSERT_TRUE(runner.RunCommand({"drag", "-90", "3"}, error)) << error;
  EXPECT_EQ(engine::Time::frameCount - before, 5);  // down, three moves, up
  // No touch is left, so the finger was really lifted.
  EXPECT_TRUE(engine::Input::state().touches.empty());
}
