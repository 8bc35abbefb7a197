// The command line: nonsense is a usage error (exit code 2) with a message, and a run
// whose save could not be written says so and fails.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/app.h"
#include "engine/prefs.h"

namespace {

struct Result {
  int code;
  std::string err;
};

// Runs the app inside the test process, with the program name put in front and a null pointer at
// the end, as a real argv has. The pointers lead into the strings of `args`, which must not change
// after they are collected.
Result RunMain(std::vector<std::string> args) {
  args.insert(args.begin(), "rollrun");
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  testing::internal::CaptureStderr();
  int code = app::Main(static_cast<int>(args.size()), argv.data());
  return {code, testing::internal::GetCapturedStderr()};
}

// The process id keeps test processes running side by side apart, and whatever an earlier run left
// under the name is removed first.
std::string TempDir(const char* name) {
  auto dir = std::filesystem::temp_directory_path() / (std::string("rollrun-cli-") + name + "-" + std::to_string(getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir.string();
}

}  // namespace

TEST(CommandLine, NonsenseIsAUsageErrorWithAMessage) {
  const std::string dir = TempDir("usage");
  // The message is looked for as a part of the output, so the shorter entries check only its
  // beginning. Some values sit just past an integer's range: 18446744073709551616 is 2^64, and
  // 4294967360 is 2^32 + 64, which would pass as a width of 64 if it were cut to 32 bits.
  struct Case {
    std::vector<std::string> args;
    std::string message;
  } cases[] = {
      {{"--frames", "99999999999999999999"}, "--frames needs a whole number from 0 to 100000000, not \"99999999999999999999\""},
      {{"--frames", "3000000000"}, "--frames needs a whole number from 0 to 100000000, not \"3000000000\""},
      {{"--frames", ""}, "--frames needs a whole number from 0 to 100000000, not \"\""},
      {{"--frames", "-1"}, "--frames needs a whole number"},
      {{"--frames", "12abc"}, "--frames needs a whole number"},
      {{"--frames", " 5"}, "--frames needs a whole number"},
      {{"--seed", "-1"}, "--seed needs a whole number from 0 to 18446744073709551615, not \"-1\""},
      {{"--seed", "18446744073709551616"}, "--seed needs a whole number"},
      {{"--seed", "+3"}, "--seed needs a whole number"},
      {{"--size", "-100x200"}, "--size needs WIDTHxHEIGHT"},
      {{"--size", "4294967360x640"}, "--size needs WIDTHxHEIGHT"},
      {{"--script", dir}, "cannot read the script " + dir + ": a directory, not a regular file"},
      {{"--script", "/dev/zero"}, "cannot read the script /dev/zero: a device, not a regular file"},
      {{"--script", dir + "/none.txt"}, "cannot read the script " + dir + "/none.txt: no such file"},
      {{"--frames"}, "--frames needs a value"},
  };
  for (Case& c : cases) {
    // The options in front are valid ones, so the exit code 2 is owed to the case's own arguments.
    std::vector<std::string> args = {"--headless", "--quiet", "--data-dir", dir};
    args.insert(args.end(), c.args.begin(), c.args.end());
    Result r = RunMain(args);
    EXPECT_EQ(r.code, 2) << c.message;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
  }
  std::filesystem::remove_all(dir);
}

TEST(CommandLine, ARunWhoseSaveCannotBeWrittenFails) {
  const std::string dir = TempDir("save");
  // The good run comes first to show that these options succeed, which leaves the blocked file as
  // the reason for the failure below.
  Result ok = RunMain({"--headless", "--quiet", "--data-dir", dir, "--scene", "Game", "--frames", "2", "--seed", "0"});
  EXPECT_EQ(ok.code, 0) << ok.err;
  EXPECT_TRUE(std::filesystem::exists(dir + "/prefs.json"));
  // The temporary file of every write cannot be made: as a full or read-only disk does.
  std::filesystem::remove_all(dir);
  // A directory in the temporary file's place stops it from being opened for writing even for
  // root, whom read-only permissions would not stop.
  std::filesystem::create_directories(dir + "/prefs.json.tmp");
  Result failed = RunMain({"--headless", "--quiet", "--data-dir", dir, "--scene", "Game", "--frames", "2"});
  // A failed save has its own exit code, apart from the 2 of a usage error.
  EXPECT_EQ(failed.code, 5);
  EXPECT_NE(failed.err.find("rollrun: the game could not be saved in " + dir), std::string::npos) << failed.err;
  std::filesystem::remove_all(dir);
  // The data directory is process-wide state that outlives this test, so it is set again once the
  // blocking entry is gone.
  engine::PlayerPrefs::SetDataDirectory(dir);
}
