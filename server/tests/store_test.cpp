// One suite for both stores: SQLite always, PostgreSQL when its binaries are installed
// (a server of its own in a temporary folder, started by the suite).
#include <gtest/gtest.h>
#include <libpq-fe.h>
#include <sqlite3.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <map>
#include <thread>

#include "pg_support.h"
#include "ranks/store.h"

namespace ranks {
namespace {

PlayerKey Key(std::uint8_t n) {
  PlayerKey k;
  k.bytes.fill(0xA5);
  k.bytes[0] = n;
  return k;
}

StoreOp Op(StoreOp::Kind kind, std::uint8_t who, std::uint32_t score = 0, std::uint8_t avatar = 0, std::uint16_t name = 0) {
  StoreOp op;
  op.kind = kind;
  op.key = Key(who);
  op.score = score;
  op.avatar = avatar;
  op.name = name;
  return op;
}

using K = StoreOp::Kind;

class StoreTest : public ::testing::TestWithParam<std::string> {
 protected:
  static void SetUpTestSuite() {
    names_ = std::make_shared<const NameTable>(NameTable::FromNames({"ann", "bo", "cy", "di", "ed", "fay", "gus"}));
  }
  static void TearDownTestSuite() { pg_.reset(); }

  void SetUp() override {
    if (GetParam() == "postgres") {
      if (test::PgInstance::BinDir().empty()) GTEST_SKIP() << "PostgreSQL is not installed: no /usr/lib/postgresql/*/bin";
      if (!pg_) pg_ = std::make_unique<test::PgInstance>();
      ASSERT_TRUE(pg_->ok()) << pg_->error();
      // A database of its own for each test.
      std::string db = "t" + std::to_string(++databases_);
      PGconn* c = PQconnectdb(pg_->conninfo().c_str());
      ASSERT_EQ(PQstatus(c), CONNECTION_OK) << PQerrorMessage(c);
      PQclear(PQexec(c, ("CREATE DATABASE " + db).c_str()));
      PQfinish(c);
      conninfo_ = pg_->conninfo() + " dbname=" + db;
    }
  }

  std::unique_ptr<Store> Open() {
    if (GetParam() == "postgres") return OpenPostgresStore(conninfo_, names_);
    return OpenSqliteStore(dir_ / "ranks.sqlite3", names_);
  }

  static std::map<PlayerKey, PlayerState, bool (*)(const PlayerKey&, const PlayerKey&)> All(Store& s) {
    std::map<PlayerKey, PlayerState, bool (*)(const PlayerKey&, const PlayerKey&)> out(
        [](const PlayerKey& a, const PlayerKey& b) { return a.bytes < b.bytes; });
    s.LoadAll([&](const PlayerState& p) { out[p.key] = p; });
    return out;
  }

  test::TempDir dir_;
  std::string conninfo_;
  static inline std::shared_ptr<const NameTable> names_;
  static inline std::unique_ptr<test::PgInstance> pg_;
  static inline int databases_ = 0;
};

TEST_P(StoreTest, KeepsOnlyTheBestAndWhenItWasReached) {
  auto store = Open();
  const StoreOp first[] = {Op(K::Best, 1, 10, 0, 3), Op(K::Best, 1, 5), Op(K::Best, 2, 10), Op(K::Best, 3, 3),
                           Op(K::Best, 3, 8), Op(K::Best, 3, 4)};
  auto r = store->Apply(first);
  ASSERT_EQ(r.size(), 6u);
  for (const auto& x : r) EXPECT_TRUE(x.found);
  EXPECT_EQ(r[0].state.score, 10u);
  EXPECT_EQ(r[0].state.name, 3);
  EXPECT_EQ(r[1].state.score, 10u);  // lower: unchanged, and still the earlier reach
  EXPECT_EQ(r[1].state.seq, r[0].state.seq);
  EXPECT_LT(r[0].state.seq, r[2].state.seq);  // the same score reached later
  EXPECT_EQ(r[3].state.score, 3u);
  EXPECT_EQ(r[4].state.score, 8u);
  EXPECT_EQ(r[5].state.score, 8u);
  std::uint64_t last_seq = r[4].state.seq;

  // Reopened, everything is still there, and new reaches come after the old ones.
  store.reset();
  store = Open();
  auto all = All(*store);
  ASSERT_EQ(all.size(), 3u);
  EXPECT_EQ(all[Key(1)].score, 10u);
  EXPECT_EQ(all[Key(1)].seq, r[0].state.seq);
  EXPECT_EQ(all[Key(3)].score, 8u);
  const StoreOp later[] = {Op(K::Best, 4, 10)};
  EXPECT_GT(store->Apply(later)[0].state.seq, last_seq);
}

TEST_P(StoreTest, ProfileBanAndDelete) {
  auto store = Open();
  auto one = [&](StoreOp op) { return store->Apply(std::span<const StoreOp>(&op, 1)).at(0); };
  StoreResult r = one(Op(K::Profile, 1, 0, 2, 5));
  EXPECT_TRUE(r.found);
  EXPECT_EQ(r.state.score, 0u);
  EXPECT_EQ(r.state.avatar, 2);
  EXPECT_EQ(r.state.name, 5);
  r = one(Op(K::Best, 1, 9, 0, 0));  // the start values of Best do not overwrite a profile
  EXPECT_EQ(r.state.score, 9u);
  EXPECT_EQ(r.state.avatar, 2);
  EXPECT_EQ(r.state.name, 5);
  r = one(Op(K::Profile, 1, 0, 3, 6));
  EXPECT_EQ(r.state.score, 9u);
  EXPECT_EQ(r.state.avatar, 3);
  r = one(Op(K::Ban, 1));
  EXPECT_TRUE(r.state.banned);
  EXPECT_EQ(one(Op(K::Best, 1, 20)).state.score, 9u);  // a banned player's best is frozen
  EXPECT_FALSE(one(Op(K::Unban, 1)).state.banned);
  EXPECT_EQ(one(Op(K::Best, 1, 20)).state.score, 20u);
  EXPECT_FALSE(one(Op(K::Delete, 1)).found);
  EXPECT_TRUE(one(Op(K::Ban, 7)).state.banned);  // a device can be banned before it shows up
  EXPECT_FALSE(one(Op(K::Unban, 8)).found);
  auto all = All(*store);
  ASSERT_EQ(all.size(), 1u);
  EXPECT_TRUE(all.begin()->second.banned);
  EXPECT_EQ(all.begin()->first, Key(7));
}

TEST_P(StoreTest, NamesOutsideTheTableComeBackAsTableNames) {
  auto store = Open();
  StoreOp op = Op(K::Profile, 1, 0, 1, 60000);  // no such row
  auto r = store->Apply(std::span<const StoreOp>(&op, 1));
  EXPECT_LT(r[0].state.name, names_->size());
}

TEST_P(StoreTest, ANodeSeesTheChangesOfAnother) {
  if (GetParam() != "postgres") GTEST_SKIP() << "only a shared store has other writers";
  auto a = Open();
  auto b = Open();
  ASSERT_TRUE(b->Shared());
  b->LoadAll([](const PlayerState&) {});
  const StoreOp ops[] = {Op(K::Best, 1, 5), Op(K::Best, 2, 7), Op(K::Delete, 1), Op(K::Best, 1, 3)};
  a->Apply(ops);
  std::vector<std::string> seen;
  b->PollChanges([&](const PlayerState& p) { seen.push_back("put " + std::to_string(p.key.bytes[0]) + "=" + std::to_string(p.score)); },
                 [&](const PlayerKey& k) { seen.push_back("erase " + std::to_string(k.bytes[0])); });
  // In change order: 1 was deleted and then came back with 3; its first row is gone.
  EXPECT_EQ(seen, (std::vector<std::string>{"put 2=7", "erase 1", "put 1=3"}));
  seen.clear();
  b->PollChanges([&](const PlayerState& p) { seen.push_back("put " + std::to_string(p.key.bytes[0])); },
                 [&](const PlayerKey& k) { seen.push_back("erase " + std::to_string(k.bytes[0])); });
  // The poll after reads the last window again (a late commit would be in it); harmless.
  EXPECT_EQ(seen.size(), 3u);
}

// At start a large table is read as slices of its pages on several connections at once:
// every player exactly once, here with slices of one page each.
TEST_P(StoreTest, PostgresReadsALargeTableInSlices) {
  if (GetParam() != "postgres") GTEST_SKIP() << "only the shared store reads in slices";
  std::vector<StoreOp> ops;
  for (std::uint32_t i = 0; i < 3000; ++i) {
    StoreOp op = Op(K::Best, 0, i + 1);
    std::memcpy(op.key.bytes.data() + 4, &i, sizeof i);
    ops.push_back(op);
  }
  OpenPostgresStore(conninfo_, names_)->Apply(ops);
  auto sliced = OpenPostgresStore(conninfo_, names_, 1);
  std::map<std::uint32_t, int> seen;  // score -> times read
  sliced->LoadAll([&](const PlayerState& p) { ++seen[p.score]; });
  ASSERT_EQ(seen.size(), ops.size());
  for (const auto& [score, times] : seen) EXPECT_EQ(times, 1) << "score " << score;
  // The store goes on working after the load.
  const StoreOp more[] = {Op(K::Best, 9, 5)};
  EXPECT_TRUE(sliced->Apply(more).at(0).found);
}

// An answered best must reach the database file itself (the checkpoint, which also syncs
// the journal) about a second later, not only the journal that grows until shutdown.
TEST_P(StoreTest, SqliteCheckpointsWithinAboutASecond) {
  if (GetParam() != "sqlite") GTEST_SKIP() << "the embedded store's own checkpoints";
  auto store = Open();
  const StoreOp ops[] = {Op(K::Best, 4, 42)};
  store->Apply(ops);
  std::string copy = dir_ / "main-file-only.sqlite3";
  std::int64_t found = -1;
  for (int i = 0; i < 30 && found != 42; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    std::filesystem::copy_file(dir_ / "ranks.sqlite3", copy, std::filesystem::copy_options::overwrite_existing);
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(copy.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* q = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT score FROM players", -1, &q, nullptr) == SQLITE_OK && sqlite3_step(q) == SQLITE_ROW) {
      found = sqlite3_column_int64(q, 0);
    }
    sqlite3_finalize(q);
    sqlite3_close(db);
  }
  EXPECT_EQ(found, 42) << "the best never reached the database file within 3 s";
}

// Writes that never pause for as long as a checkpoint takes: the checkpoints alone never
// catch up with them and the journal would grow as long as they go on (by a frame or two a
// commit here); past its limit the writer starts it over between batches.
TEST_P(StoreTest, SqliteJournalStartsOverUnderSteadyWrites) {
  if (GetParam() != "sqlite") GTEST_SKIP() << "the embedded store's journal";
  constexpr int kLimit = 64;
  constexpr int kCommits = 1500;
  std::map<std::uint8_t, std::uint32_t> best;
  {
    auto store = OpenSqliteStore(dir_ / "ranks.sqlite3", names_, kLimit);
    for (int i = 0; i < kCommits; ++i) {
      auto who = static_cast<std::uint8_t>(i % 200);
      best[who] = static_cast<std::uint32_t>(i + 1);
      const StoreOp ops[] = {Op(K::Best, who, best[who])};
      store->Apply(ops);
      store->AfterBatch();
      std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    auto frames = std::filesystem::file_size(dir_ / "ranks.sqlite3-wal") / (4096 + 24);
    EXPECT_LT(frames, static_cast<std::uintmax_t>(kCommits / 2)) << "the journal never started over";
  }
  // Nothing was lost to the journal starting over.
  auto all = All(*Open());
  ASSERT_EQ(all.size(), best.size());
  for (auto [who, score] : best) EXPECT_EQ(all[Key(who)].score, score) << int(who);
}

std::string StoreName(const ::testing::TestParamInfo<std::string>& store) { return store.param; }
INSTANTIATE_TEST_SUITE_P(Stores, StoreTest, ::testing::Values("sqlite", "postgres"), StoreName);

}  // namespace
}  // namespace ranks
