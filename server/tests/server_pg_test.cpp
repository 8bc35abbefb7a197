// Two server nodes on one PostgreSQL primary: each sees the other's bests within its
// poll interval, and PostgreSQL stopped mid-run gives 503s that end when it is back,
// with nothing acknowledged lost.
#include <gtest/gtest.h>

#include "pg_support.h"
#include "ranks/json.h"

namespace ranks {
namespace {

using test::Connection;
using test::ServerProcess;

std::string Upload(const std::string& device, int score) {
  return R"({"data":{"rpc":201,"deviceID":")" + device + R"(","score":")" + std::to_string(score) + R"("}})";
}
const std::string kWorld = R"({"data":{"rpc":301,"rankIndex":0}})";

// "score" values of the world page, best first.
std::vector<std::int64_t> Scores(int port) {
  auto r = Connection(port).Post("/ranks/", kWorld);
  std::vector<std::int64_t> out;
  auto v = json::Parse(r.body, nullptr);
  if (!v || !v->Find("data")) return out;
  for (const auto& row : v->Find("data")->items) out.push_back(row.Find("score")->AsInteger().value_or(-1));
  return out;
}

template <class F>
bool Eventually(F f, int ms) {
  for (int waited = 0; waited < ms; waited += 25) {
    if (f()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(25));
  }
  return f();
}

TEST(PostgresNodes, ShareOneStoreAndSurviveItsRestart) {
  if (test::PgInstance::BinDir().empty()) GTEST_SKIP() << "PostgreSQL is not installed: no /usr/lib/postgresql/*/bin";
  test::PgInstance pg;
  ASSERT_TRUE(pg.ok()) << pg.error();
  test::TempDir dir;
  { std::ofstream(dir / "secret") << "a secret shared by every node of this test"; }
  std::vector<std::string> args = {"--store", "postgres", "--postgres", pg.conninfo(), "--secret-file", dir / "secret",
                                   "--poll-ms", "100", "--page-refresh-ms", "0", "--address-rate", "0",
                                   "--device-rate", "0"};
  ServerProcess a(dir / "a", args);
  ServerProcess b(dir / "b", args);
  ASSERT_TRUE(a.ready()) << a.log();
  ASSERT_TRUE(b.ready()) << b.log();

  EXPECT_EQ(Connection(a.port()).Post("/ranks/", Upload("device-1", 10)).body, R"({"data":{"score":10,"rankIndex":"0"}})");
  EXPECT_TRUE(Eventually([&] { return Scores(b.port()) == std::vector<std::int64_t>{10}; }, 2000)) << b.log();
  // B knows device-1's best; device-2 reaches the same score later and ranks behind it.
  EXPECT_EQ(Connection(b.port()).Post("/ranks/", Upload("device-1", 5)).body, R"({"data":{"score":10,"rankIndex":"0"}})");
  EXPECT_EQ(Connection(b.port()).Post("/ranks/", Upload("device-2", 10)).body, R"({"data":{"score":10,"rankIndex":"1"}})");
  EXPECT_TRUE(Eventually([&] { return Scores(a.port()).size() == 2; }, 2000));

  ASSERT_TRUE(pg.Stop());
  auto r = Connection(a.port()).Post("/ranks/", Upload("device-3", 20));
  EXPECT_EQ(r.status, 503) << r.body;
  EXPECT_EQ(r.headers["retry-after"], "1");
  EXPECT_EQ(Scores(a.port()).size(), 2u);  // the page is still served from the node's cache
  EXPECT_TRUE(Eventually([&] { return Connection(b.admin_port()).Get("/ready").status == 503; }, 3000));

  ASSERT_TRUE(pg.Start());
  EXPECT_TRUE(Eventually([&] { return Connection(a.port()).Post("/ranks/", Upload("device-3", 20)).status == 200; }, 10000))
      << a.log();
  EXPECT_TRUE(Eventually([&] { return Connection(b.admin_port()).Get("/ready").status == 200; }, 5000));
  EXPECT_TRUE(Eventually([&] { return Scores(b.port()) == std::vector<std::int64_t>{20, 10, 10}; }, 3000));

  // A node started afresh loads everything acknowledged, ties in reach order.
  b.Stop();
  ServerProcess c(dir / "c", args);
  ASSERT_TRUE(c.ready()) << c.log();
  auto page = json::Parse(Connection(c.port()).Post("/ranks/", kWorld).body, nullptr);
  ASSERT_TRUE(page);
  const auto& rows = page->Find("data")->items;
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(Connection(c.port()).Post("/ranks/", kWorld).body, Connection(a.port()).Post("/ranks/", kWorld).body);
}

}  // namespace
}  // namespace ranks
