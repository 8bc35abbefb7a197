/*
 * Checks the automation session in two ways: in this process against a stub host, and by running
 * the headless game as a separate program. The in-process tests feed script text or dump sections
 * to a session and compare the error strings or the resulting JSON. The program tests run the
 * binary to its end, then parse the dump it wrote into a temporary directory. That directory is
 * removed by the last line of a test, so a fatal assertion leaves its files behind.
 */
#include "automation/automation.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <stdexcept>
#include <tuple>

#include "save/process.h"

namespace {
namespace fs = std::filesystem;
using nlohmann::json;

// Counts frames instead of running a game.
struct CountingHost : automation::Host {
  int frames = 0;
  void Frame() override { ++frames; }
  bool quitRequested() const override { return false; }
  // Fails with a fixed text, so the "screenshot x.png" case below can show that a host's own error
  // comes back with the script name and line in front.
  bool SaveScreenshot(const std::string&, std::string& error) override {
    error = "no window";
    return false;
  }
};

fs::path TempDir(const std::string& name) {
  // The process id keeps test programs running at the same time apart. remove_all comes first
  // because an earlier process with the same id may have stopped before its clean-up.
  fs::path dir = fs::temp_directory_path() / ("rollrun-automation-" + name + "-" + std::to_string(getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

std::string Game() { return std::string(ROLLRUN_BINARY_DIR) + "/rollrun"; }

// The last argument turns parse exceptions off: bad JSON, and a missing file too since it reads as
// empty, gives a discarded value. Check is_discarded() before indexing the result.
json ReadJson(const fs::path& p) {
  std::ifstream in(p);
  return json::parse(in, nullptr, false);
}

// Runs the headless game; returns its exit status.
int RunGame(std::vector<std::string> args, const fs::path& work) {
  // The program path has to be the first element, so the fixed part goes in front of the test's
  // own options.
  args.insert(args.begin(), {Game(), "--headless", "--quiet"});
  return save_test::RunProgram(args, (work / "output.txt").string());
}
}  // namespace

TEST(Session, OneRegistryRunsBuiltInAndAddedCommandsWithTheirUsage) {
  CountingHost host;
  auto s = automation::Install(host);
  for (const char* name : {"frames", "click", "press", "drag", "key", "native", "clock", "dump", "screenshot", "start",
                           "autopilot", "origin"})
    EXPECT_NE(s->FindCommand(name), nullptr) << name;

  std::vector<std::string> seen;
  s->AddCommand("echo", {"echo WORD [WORD]", 1, 2, [&](automation::Session&, const automation::Args& a, std::string&) {
                           seen = a;
                           return true;
                         }});
  std::string error;
  // The comment after # and the blank line run nothing, so frames steps the host three times and
  // echo gets its words without its own name.
  ASSERT_TRUE(s->RunScript("frames 3 # three\n\necho a b\n", "s.txt", error)) << error;
  EXPECT_EQ(host.frames, 3);
  EXPECT_EQ(seen, (std::vector<std::string>{"a", "b"}));

  // Lines are counted from 1. The number in the third case is above the 64-bit range and must be
  // refused, not wrapped; 1000 lies between the powers 512 and 1024.
  struct Case {
    const char* script;
    const char* error;
  } cases[] = {
      {"echo\n", "s.txt:1: usage: echo WORD [WORD]"},
      {"frames 1\necho a b c\n", "s.txt:2: usage: echo WORD [WORD]"},
      {"frames 99999999999999999999\n", "s.txt:1: frames: N must be a whole number, 0 or more"},
      {"start sideways\n", "s.txt:1: usage: start checkpoint|endless"},
      {"origin 1000\n", "s.txt:1: usage: origin STEP (a power of two up to 65536, or 0: no shifts)"},
      {"origin -64\n", "s.txt:1: usage: origin STEP (a power of two up to 65536, or 0: no shifts)"},
      {"screenshot x.png\n", "s.txt:1: no window"},
  };
  // One session and one error string serve each case, so a failed script must leave the session
  // usable and its message must replace the previous one.
  for (const Case& c : cases) {
    EXPECT_FALSE(s->RunScript(c.script, "s.txt", error)) << c.script;
    EXPECT_EQ(error, c.error);
  }
}

TEST(Session, ADumpOutlivesAFailingSectionAndTextThatIsNotUtf8) {
  CountingHost host;
  automation::Session s(host);
  // The bytes FF and FE never occur in UTF-8. Each becomes its own U+FFFD, written EF BF BD, hence
  // two of them in the expected text.
  s.AddDumpSection("bytes", [] { return json(std::string("ok \xFF\xFE end")); });
  // The return type is spelled out because a body that only throws would be deduced as void.
  s.AddDumpSection("broken", []() -> json { throw std::runtime_error("no table"); });
  s.AddDumpSection("fine", [] { return json(7); });
  json d = json::parse(s.DumpJson());
  EXPECT_EQ(d["bytes"], "ok \xEF\xBF\xBD\xEF\xBF\xBD end");
  EXPECT_EQ(d["broken"], "<section failed: no table>");
  EXPECT_EQ(d["fine"], 7);
}

// The whole program: a device call-back with bytes that are not UTF-8, and a data directory
// whose name is not UTF-8 named in an error line, still end in exit 0 and a dump.
TEST(Program, DumpsTextThatIsNotUtf8) {
  fs::path work = TempDir("utf8");
  fs::path script = work / "s.txt";
  // The temporary stream closes at the end of this statement, so the script is complete on disk
  // before the game starts.
  std::ofstream(script) << "frames 130\nnative ToOrbo \xFF\xFE\n";
  ASSERT_EQ(RunGame({"--seed", "3", "--data-dir", (work / "a").string(), "--script", script.string(), "--dump",
                     (work / "a.json").string()},
                    work),
            0);
  json a = ReadJson(work / "a.json");
  ASSERT_FALSE(a.is_discarded());
  bool replaced = false;
  for (auto& l : a["log"]) replaced = replaced || l["text"].get<std::string>().find("\xEF\xBF\xBD\xEF\xBF\xBD") != std::string::npos;
  EXPECT_TRUE(replaced) << a["log"].dump();

  // A damaged preferences file is reported with its path.
  fs::path odd = work / "data-\xFF\xFE";
  fs::create_directories(odd);
  std::ofstream(odd / "prefs.json") << "not json at all";
  ASSERT_EQ(RunGame({"--seed", "3", "--data-dir", odd.string(), "--frames", "5", "--dump", (work / "b.json").string()},
                    work),
            0);
  json b = ReadJson(work / "b.json");
  ASSERT_FALSE(b.is_discarded());
  bool named = false;
  for (auto& l : b["log"])
    named = named || (l["level"] == "error" && l["text"].get<std::string>().find("data-\xEF\xBF\xBD\xEF\xBF\xBD") != std::string::npos);
  EXPECT_TRUE(named) << b["log"].dump();
  fs::remove_all(work);
}

// Without --seed each start draws its own seed (and with it the day's skin, pig target and
// week diamonds); the seed is in the dump and the log, and --seed repeats it exactly.
TEST(Program, EveryStartDrawsItsOwnSeedAndASeedRepeats) {
  fs::path work = TempDir("seed");
  // Each name has its own data directory and dump file, so nothing saved by one start can
  // influence the next.
  auto start = [&](std::vector<std::string> extra, const std::string& name) {
    std::vector<std::string> args = {"--data-dir", (work / name).string(), "--frames", "130", "--dump",
                                     (work / (name + ".json")).string()};
    args.insert(args.end(), extra.begin(), extra.end());
    EXPECT_EQ(RunGame(args, work), 0) << name;
    json d = ReadJson(work / (name + ".json"));
    if (d.is_discarded()) return std::make_tuple(uint64_t{0}, json());
    bool logged = false;
    for (auto& l : d["log"]) logged = logged || l["text"] == "random seed " + std::to_string(d["seed"].get<uint64_t>());
    EXPECT_TRUE(logged) << name;
    const json& ints = d["save"]["int"];
    // Packs the three drawn values into a JSON array, whose text form can go into a set.
    return std::make_tuple(d["seed"].get<uint64_t>(),
                           json{ints["EveryDayNumPlayer"], ints["targetPigNumDay"], ints["weekDiamonds"]});
  };
  std::set<uint64_t> seeds;
  std::set<std::string> draws;
  for (int i = 0; i < 3; ++i) {
    auto [seed, drawn] = start({}, "free" + std::to_string(i));
    seeds.insert(seed);
    draws.insert(drawn.dump());
  }
  EXPECT_EQ(seeds.size(), 3u);
  // Only two different results are asked for, because different seeds may still draw the same
  // small values.
  EXPECT_GT(draws.size(), 1u);

  auto [seedA, drawnA] = start({"--seed", "424242"}, "fixedA");
  auto [seedB, drawnB] = start({"--seed", "424242"}, "fixedB");
  EXPECT_EQ(seedA, 424242u);
  EXPECT_EQ(seedB, 424242u);
  EXPECT_EQ(drawnA, drawnB);
  fs::remove_all(work);
}
