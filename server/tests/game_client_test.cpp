// The game against the real server: a headless endless run's new best reaches the server
// through the game's own ranking client and shows on the world page.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "support.h"

namespace ranks {
namespace {

using test::Connection;
using test::HttpResult;
using test::ServerProcess;
using test::TempDir;

// Runs the game headless; its exit status.
int RunGame(const std::vector<std::string>& args) {
  pid_t pid = ::fork();
  if (pid == 0) {
    std::vector<char*> argv;
    std::vector<std::string> copy = args;
    for (auto& a : copy) argv.push_back(a.data());
    argv.push_back(nullptr);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(GameClient, AHeadlessRunsNewBestAppearsOnTheWorldPage) {
  TempDir dir;
  ServerProcess server(dir / "server", {"--page-refresh-ms", "0", "--address-rate", "0", "--device-rate", "0"});
  ASSERT_GT(server.port(), 0) << test::ReadFile(dir / "server/server.log");

  // An endless run on the autopilot overtakes rivals, then runs on unsteered until an
  // obstacle ends it; the result uploads the new best.
  const std::string script = dir / "run.txt";
  std::ofstream(script) << "frames 120\n"
                           "start endless\n"
                           "autopilot on\n"
                           "frames 1500\n"
                           "autopilot off\n"
                           "frames 2400\n";
  const std::string dump = dir / "dump.json";
  const std::string url = "http://127.0.0.1:" + std::to_string(server.port());
  ASSERT_EQ(RunGame({RANKS_GAME_BINARY, "--headless", "--quiet", "--seed", "5", "--data-dir", dir / "game",
                     "--ranking-url", url, "--script", script, "--dump", dump}),
            0);
  nlohmann::json state = nlohmann::json::parse(test::ReadFile(dump), nullptr, false);
  ASSERT_FALSE(state.is_discarded());
  const nlohmann::json& ints = state["save"]["int"];
  const int best = ints.value("maxScore", 0);
  ASSERT_GT(best, 0) << "the run overtook nobody";
  EXPECT_EQ(ints.value("unsentMaxScore", 0), 0) << "the upload was answered";

  Connection c(server.port());
  HttpResult page = c.Post("/ranks/", R"({"data":{"rpc":301,"rankIndex":0}})");
  ASSERT_EQ(page.status, 200) << page.body;
  nlohmann::json rows = nlohmann::json::parse(page.body, nullptr, false);
  ASSERT_TRUE(rows.contains("data") && rows["data"].is_array()) << page.body;
  ASSERT_EQ(rows["data"].size(), 1u) << page.body;
  EXPECT_EQ(rows["data"][0]["score"].get<int>(), best);
  EXPECT_EQ(rows["data"][0]["nickName"].get<std::string>(), state["save"]["string"].value("nickName", ""));
}

}  // namespace
}  // namespace ranks
