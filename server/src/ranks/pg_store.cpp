// The shared store: one PostgreSQL primary for any number of server nodes.
//
// Every write stamps the row with a value of the sequence rank_change; deletions leave
// (change, id) in the table removed. A node polls both for changes above the largest it
// has applied. Writes from other nodes can commit a moment after a larger stamp is seen,
// so each poll reads again from the cursor of the poll before; applying a row twice is
// harmless. Reach order for ties comes from the sequence rank_reach, shared by all nodes.
#include <arpa/inet.h>
#include <libpq-fe.h>

#include <algorithm>
#include <cstring>
#include <thread>

#include "ranks/store.h"

namespace ranks {
namespace {

// A primary that hangs must not hold requests for ever: each statement gets 5 s.
// Commits are not waited for one by one: the primary's WAL writer flushes them within
// three wal_writer_delay (0.6 s by default), so an answered best is on disk within a second.
constexpr const char* kSchema =
    "SET statement_timeout = '5s';"
    "SET synchronous_commit = off;"
    "SELECT pg_advisory_lock(7480);"
    "CREATE SEQUENCE IF NOT EXISTS rank_reach;"
    "CREATE SEQUENCE IF NOT EXISTS rank_change;"
    "CREATE TABLE IF NOT EXISTS players("
    " id bytea PRIMARY KEY, score bigint NOT NULL, seq bigint NOT NULL, avatar smallint NOT NULL,"
    " name text NOT NULL, banned boolean NOT NULL DEFAULT false, change bigint NOT NULL);"
    "CREATE INDEX IF NOT EXISTS players_change ON players(change);"
    "CREATE TABLE IF NOT EXISTS removed(change bigint PRIMARY KEY, id bytea NOT NULL);"
    "SELECT pg_advisory_unlock(7480);";

constexpr std::size_t kLoadSlices = 4;  // connections reading the players at start

constexpr const char* kReturning = " RETURNING score, seq, avatar, name, banned";

struct Prepared {
  const char* name;
  std::string sql;
  int params;
};

const std::vector<Prepared>& Statements() {
  static const std::vector<Prepared> all = {
      {"profile",
       std::string("INSERT INTO players(id,score,seq,avatar,name,banned,change)"
                   " VALUES($1,0,0,$2::smallint,$3,false,nextval('rank_change'))"
                   " ON CONFLICT(id) DO UPDATE SET avatar=excluded.avatar, name=excluded.name, change=excluded.change") +
           kReturning,
       3},
      {"best",
       std::string("INSERT INTO players(id,score,seq,avatar,name,banned,change)"
                   " VALUES($1,$2::bigint,nextval('rank_reach'),$3::smallint,$4,false,nextval('rank_change'))"
                   " ON CONFLICT(id) DO UPDATE SET score=excluded.score, seq=excluded.seq, change=excluded.change"
                   " WHERE players.score < excluded.score AND NOT players.banned") +
           kReturning,
       4},
      {"ban",
       std::string("INSERT INTO players(id,score,seq,avatar,name,banned,change)"
                   " VALUES($1,0,0,$2::smallint,$3,true,nextval('rank_change'))"
                   " ON CONFLICT(id) DO UPDATE SET banned=true, change=excluded.change") +
           kReturning,
       3},
      {"unban", std::string("UPDATE players SET banned=false, change=nextval('rank_change') WHERE id=$1") + kReturning, 1},
      {"delete",
       "WITH d AS (DELETE FROM players WHERE id=$1 RETURNING id)"
       " INSERT INTO removed(change,id) SELECT nextval('rank_change'), id FROM d",
       1},
      {"select", "SELECT score, seq, avatar, name, banned FROM players WHERE id=$1", 1},
      {"changed",
       "SELECT id, score, seq, avatar, name, banned, change FROM players WHERE change > $1::bigint ORDER BY change", 1},
      {"removed", "SELECT change, id FROM removed WHERE change > $1::bigint ORDER BY change", 1},
  };
  return all;
}

std::uint64_t ReadBig(const PGresult* r, int row, int col) {
  const char* v = PQgetvalue(r, row, col);
  int len = PQgetlength(r, row, col);
  std::uint64_t out = 0;
  for (int i = 0; i < len; ++i) out = (out << 8) | static_cast<unsigned char>(v[i]);
  return out;  // bigint and smallint, network order
}

class Result {
 public:
  explicit Result(PGresult* r) : r_(r) {}
  Result(const Result&) = delete;
  ~Result() { PQclear(r_); }
  PGresult* get() const { return r_; }

 private:
  PGresult* r_;
};

class PostgresStore final : public Store {
 public:
  PostgresStore(std::string conninfo, std::shared_ptr<const NameTable> names, std::uint64_t slice_pages)
      : conninfo_(std::move(conninfo)), names_(std::move(names)), slice_pages_(std::max<std::uint64_t>(1, slice_pages)) {
    Connect();
  }
  ~PostgresStore() override { PQfinish(conn_); }

  void LoadAll(const std::function<void(const PlayerState&)>& each) override {
    Connect();
    std::uint64_t start = 0;
    {
      Result r(PQexec(conn_, "SELECT CASE WHEN is_called THEN last_value ELSE 0 END FROM rank_change"));
      Check(r, PGRES_TUPLES_OK, "load");
      if (PQntuples(r.get()) == 1) start = std::strtoull(PQgetvalue(r.get(), 0, 0), nullptr, 10);
    }
    try {
      LoadSlices(each);
    } catch (const StoreError&) {
      Reset();  // a COPY cut short leaves the session unusable
      throw;
    }
    cursor_ = lagged_cursor_ = start;
  }

  // The primary writes a COPY out on one core, which is most of the start-up time with many
  // players: a large table is read as a few slices of its pages at once, each on a
  // connection of its own, all in one snapshot exported by this session's transaction.
  void LoadSlices(const std::function<void(const PlayerState&)>& each) {
    Command("BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY");
    std::string snapshot;
    std::uint64_t pages = 0;
    {
      Result r(PQexec(conn_, "SELECT pg_export_snapshot(),"
                             " pg_relation_size('players') / current_setting('block_size')::bigint"));
      Check(r, PGRES_TUPLES_OK, "load");
      snapshot = PQgetvalue(r.get(), 0, 0);
      pages = std::strtoull(PQgetvalue(r.get(), 0, 1), nullptr, 10);
    }
    std::size_t slices = static_cast<std::size_t>(std::clamp<std::uint64_t>(pages / slice_pages_, 1, kLoadSlices));
    const char* columns = "SELECT id, score, seq, avatar, name, banned FROM players";
    auto query = [&](std::size_t i) {
      if (slices == 1) return std::string("COPY (") + columns + ") TO STDOUT (FORMAT binary)";
      // The last slice is open-ended: it also reads pages the table grew by since its size was taken.
      std::string where = " WHERE ctid >= '(" + std::to_string(pages * i / slices) + ",0)'::tid";
      if (i + 1 < slices) where += " AND ctid < '(" + std::to_string(pages * (i + 1) / slices) + ",0)'::tid";
      return std::string("COPY (") + columns + where + ") TO STDOUT (FORMAT binary)";
    };
    std::vector<std::vector<PlayerState>> read(slices);
    std::vector<std::string> failed(slices);
    std::vector<std::thread> others;
    for (std::size_t i = 1; i < slices; ++i) {
      others.emplace_back([&, i] {
        PGconn* c = PQconnectdb(conninfo_.c_str());
        try {
          if (PQstatus(c) != CONNECTION_OK) throw StoreError(std::string("postgres load connect: ") + PQerrorMessage(c));
          std::string begin = "BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY; SET TRANSACTION SNAPSHOT '" + snapshot + "'";
          Result r(PQexec(c, begin.c_str()));
          Check(c, r, PGRES_COMMAND_OK, "load");
          LoadCopy(c, query(i), [&](const PlayerState& p) { read[i].push_back(p); });
        } catch (const StoreError& e) {
          failed[i] = e.what();
        }
        PQfinish(c);
      });
    }
    try {
      if (slices == 1) LoadCopy(conn_, query(0), each);
      else LoadCopy(conn_, query(0), [&](const PlayerState& p) { read[0].push_back(p); });
    } catch (const StoreError& e) {
      failed[0] = e.what();
    }
    for (auto& t : others) t.join();
    for (const std::string& why : failed) {
      if (!why.empty()) throw StoreError(why);
    }
    Command("COMMIT");
    for (const auto& part : read) {
      for (const PlayerState& p : part) each(p);
    }
  }

  void LoadCopy(PGconn* conn, const std::string& sql, const std::function<void(const PlayerState&)>& each) const {
    // Binary COPY: quicker than fetching the rows through a cursor.
    Result copy(PQexec(conn, sql.c_str()));
    Check(conn, copy, PGRES_COPY_OUT, "load");
    bool first = true;
    std::string bad;
    for (;;) {
      char* chunk = nullptr;
      int len = PQgetCopyData(conn, &chunk, 0);
      if (len < 0) break;
      if (bad.empty() && !ReadCopyRow(chunk, static_cast<std::size_t>(len), first, each)) bad = "malformed COPY row";
      first = false;
      PQfreemem(chunk);
    }
    Result done(PQgetResult(conn));
    Check(conn, done, PGRES_COMMAND_OK, "load");
    while (PGresult* extra = PQgetResult(conn)) PQclear(extra);
    if (!bad.empty()) throw StoreError("postgres load: " + bad);
  }

  std::vector<StoreResult> Apply(std::span<const StoreOp> ops) override {
    Connect();
    std::vector<StoreResult> out(ops.size());
    Pipeline(ops, out);
    // A best that was not above the stored one changed nothing: the stored row is the answer.
    try {
      for (std::size_t i = 0; i < ops.size(); ++i) {
        if (ops[i].kind == StoreOp::Kind::Best && !out[i].found) out[i] = Run("select", ops[i]);
      }
    } catch (const StoreError&) {
      if (PQstatus(conn_) != CONNECTION_OK) Reset();
      throw;
    }
    return out;
  }

  bool Shared() const override { return true; }

  void PollChanges(const std::function<void(const PlayerState&)>& changed,
                   const std::function<void(const PlayerKey&)>& erased) override {
    Connect();
    std::string from = std::to_string(lagged_cursor_);
    const char* values[1] = {from.c_str()};
    struct Change {
      std::uint64_t change;
      bool removed;
      PlayerState p;
    };
    std::vector<Change> all;
    try {
      Result rows(PQexecPrepared(conn_, "changed", 1, values, nullptr, nullptr, 1));
      Check(rows, PGRES_TUPLES_OK, "poll");
      for (int i = 0, n = PQntuples(rows.get()); i < n; ++i) {
        Change c{ReadBig(rows.get(), i, 6), false, {}};
        if (!ReadKey(rows.get(), i, 0, &c.p.key)) continue;
        ReadRow(rows.get(), i, 1, c.p);
        all.push_back(c);
      }
      Result gone(PQexecPrepared(conn_, "removed", 1, values, nullptr, nullptr, 1));
      Check(gone, PGRES_TUPLES_OK, "poll");
      for (int i = 0, n = PQntuples(gone.get()); i < n; ++i) {
        Change c{ReadBig(gone.get(), i, 0), true, {}};
        if (ReadKey(gone.get(), i, 1, &c.p.key)) all.push_back(c);
      }
    } catch (const StoreError&) {
      if (PQstatus(conn_) != CONNECTION_OK) Reset();
      throw;
    }
    std::sort(all.begin(), all.end(), [](const Change& a, const Change& b) { return a.change < b.change; });
    std::uint64_t newest = cursor_;
    for (const Change& c : all) {
      if (c.removed) erased(c.p.key);
      else changed(c.p);
      newest = std::max(newest, c.change);
    }
    lagged_cursor_ = cursor_;
    cursor_ = newest;
  }

  void Ping() override {
    Connect();
    Result r(PQexec(conn_, "SELECT 1"));
    if (PQresultStatus(r.get()) != PGRES_TUPLES_OK) {
      std::string why = PQerrorMessage(conn_);
      Reset();
      throw StoreError("postgres: " + why);
    }
  }

 private:
  void Reset() {
    PQfinish(conn_);
    conn_ = nullptr;
  }

  void Connect() {
    if (conn_ && PQstatus(conn_) == CONNECTION_OK) return;
    Reset();
    conn_ = PQconnectdb(conninfo_.c_str());
    if (PQstatus(conn_) != CONNECTION_OK) {
      std::string why = PQerrorMessage(conn_);
      Reset();
      throw StoreError("postgres connect: " + why);
    }
    PQsetNoticeProcessor(conn_, [](void*, const char*) {}, nullptr);
    try {
      Result schema(PQexec(conn_, kSchema));
      Check(schema, PGRES_TUPLES_OK, "schema");
      for (const Prepared& p : Statements()) {
        Result r(PQprepare(conn_, p.name, p.sql.c_str(), p.params, nullptr));
        Check(r, PGRES_COMMAND_OK, "prepare");
      }
    } catch (const StoreError&) {
      Reset();  // a half set-up session must not be taken for a ready one
      throw;
    }
  }

  void Check(const Result& r, ExecStatusType want, const char* what) const { Check(conn_, r, want, what); }
  static void Check(PGconn* conn, const Result& r, ExecStatusType want, const char* what) {
    if (PQresultStatus(r.get()) == want) return;
    std::string why = PQresultErrorMessage(r.get());
    if (why.empty()) why = PQerrorMessage(conn);
    while (!why.empty() && why.back() == '\n') why.pop_back();
    throw StoreError(std::string("postgres ") + what + ": " + why);
  }

  void Command(const char* sql) {
    Result r(PQexec(conn_, sql));
    Check(r, PGRES_COMMAND_OK, "command");
  }

  // One chunk of a binary COPY of (id, score, seq, avatar, name, banned); the first also
  // carries the file header, the last is the trailer. False when it does not parse.
  bool ReadCopyRow(const char* data, std::size_t len, bool first,
                   const std::function<void(const PlayerState&)>& each) const {
    std::size_t pos = 0;
    auto take = [&](std::size_t n) -> const char* {
      if (pos + n > len) return nullptr;
      const char* at = data + pos;
      pos += n;
      return at;
    };
    auto big = [](const char* at, std::size_t n) {
      std::uint64_t v = 0;
      for (std::size_t i = 0; i < n; ++i) v = (v << 8) | static_cast<unsigned char>(at[i]);
      return v;
    };
    if (first) {
      const char* sig = take(11);
      const char* flags = take(4);
      const char* ext = take(4);
      if (!sig || !flags || !ext || std::memcmp(sig, "PGCOPY\n\377\r\n\0", 11) != 0) return false;
      if (!take(static_cast<std::size_t>(big(ext, 4)))) return false;
    }
    const char* count = take(2);
    if (!count) return false;
    if (big(count, 2) == 0xFFFF) return true;  // trailer
    if (big(count, 2) != 6) return false;
    const char* field[6];
    std::size_t size[6];
    for (int i = 0; i < 6; ++i) {
      const char* l = take(4);
      if (!l) return false;
      std::uint64_t n = big(l, 4);
      if (n == 0xFFFFFFFFu) return false;  // no column is ever null
      size[i] = static_cast<std::size_t>(n);
      field[i] = take(size[i]);
      if (!field[i]) return false;
    }
    PlayerState p;
    if (size[0] != p.key.bytes.size() || size[1] != 8 || size[2] != 8 || size[3] != 2 || size[5] != 1) return true;  // skipped
    std::memcpy(p.key.bytes.data(), field[0], p.key.bytes.size());
    p.score = static_cast<std::uint32_t>(big(field[1], 8));
    p.seq = big(field[2], 8);
    std::uint64_t avatar = big(field[3], 2);
    p.avatar = static_cast<std::uint8_t>(avatar <= 5 ? avatar : 0);
    p.name = names_->Row(std::string_view(field[4], size[4]), p.key);
    p.banned = field[5][0] != 0;
    each(p);
    return true;
  }

  static bool ReadKey(const PGresult* r, int row, int col, PlayerKey* key) {
    if (PQgetlength(r, row, col) != static_cast<int>(key->bytes.size())) return false;
    std::memcpy(key->bytes.data(), PQgetvalue(r, row, col), key->bytes.size());
    return true;
  }

  // score, seq, avatar, name, banned from column `col` on (binary results).
  void ReadRow(const PGresult* r, int row, int col, PlayerState& p) const {
    p.score = static_cast<std::uint32_t>(ReadBig(r, row, col));
    p.seq = ReadBig(r, row, col + 1);
    auto avatar = ReadBig(r, row, col + 2);
    p.avatar = static_cast<std::uint8_t>(avatar <= 5 ? avatar : 0);
    p.name = names_->Row(std::string_view(PQgetvalue(r, row, col + 3), PQgetlength(r, row, col + 3)), p.key);
    p.banned = PQgetvalue(r, row, col + 4)[0] != 0;
  }

  // Every op's statement sent at once and the answers read after, in the one implicit
  // transaction of the pipeline (committed at its sync point, rolled back whole on an
  // error): one round trip to the primary for a whole batch, not one per statement. Any
  // failure drops the session, which rolls back what was not committed.
  void Pipeline(std::span<const StoreOp> ops, std::vector<StoreResult>& out) {
    auto fail = [this](std::string why) {
      while (!why.empty() && why.back() == '\n') why.pop_back();
      Reset();
      throw StoreError("postgres write: " + why);
    };
    if (PQenterPipelineMode(conn_) != 1) fail(PQerrorMessage(conn_));
    constexpr std::size_t kChunk = 256;  // answers are read before more is sent, so no buffer fills up
    for (std::size_t from = 0; from < ops.size(); from += kChunk) {
      std::size_t to = std::min(ops.size(), from + kChunk);
      for (std::size_t i = from; i < to; ++i) {
        if (!Send(ops[i])) fail(PQerrorMessage(conn_));
      }
      bool flushed = to == ops.size() ? PQpipelineSync(conn_) == 1 : PQsendFlushRequest(conn_) == 1 && PQflush(conn_) == 0;
      if (!flushed) fail(PQerrorMessage(conn_));
      for (std::size_t i = from; i < to; ++i) {
        Result r(PQgetResult(conn_));
        ExecStatusType status = PQresultStatus(r.get());
        if (status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK) {
          fail(r.get() && *PQresultErrorMessage(r.get()) ? PQresultErrorMessage(r.get()) : PQerrorMessage(conn_));
        }
        out[i] = Read(ops[i], r.get());
        Result end(PQgetResult(conn_));  // each statement's answers end with a null
        if (end.get()) fail("more answers than statements");
      }
    }
    Result sync(PQgetResult(conn_));
    if (PQresultStatus(sync.get()) != PGRES_PIPELINE_SYNC) fail(PQerrorMessage(conn_));
    if (PQexitPipelineMode(conn_) != 1) fail(PQerrorMessage(conn_));
  }

  // The parameters of a prepared statement: the key in binary, the rest as text.
  struct Params {
    std::vector<std::string> text;
    std::vector<const char*> values;
    std::vector<int> lengths, formats;
    Params(const StoreOp& op, std::vector<std::string> t) : text(std::move(t)) {
      values = {reinterpret_cast<const char*>(op.key.bytes.data())};
      lengths = {static_cast<int>(op.key.bytes.size())};
      formats = {1};
      for (const std::string& v : text) {
        values.push_back(v.c_str());
        lengths.push_back(0);
        formats.push_back(0);
      }
    }
    int count() const { return static_cast<int>(values.size()); }
  };

  // The statement an op runs, and its parameters.
  const char* Statement(const StoreOp& op, std::vector<std::string>* text) const {
    std::string avatar = std::to_string(op.avatar);
    const std::string& name = names_->Name(op.name);
    switch (op.kind) {
      case StoreOp::Kind::Profile:
        *text = {avatar, name};
        return "profile";
      case StoreOp::Kind::Best:
        *text = {std::to_string(op.score), avatar, name};
        return "best";
      case StoreOp::Kind::Ban:
        *text = {avatar, name};
        return "ban";
      case StoreOp::Kind::Unban:
        return "unban";
      case StoreOp::Kind::Delete:
        return "delete";
    }
    return "select";
  }

  bool Send(const StoreOp& op) {
    std::vector<std::string> text;
    const char* name = Statement(op, &text);
    Params p(op, std::move(text));
    return PQsendQueryPrepared(conn_, name, p.count(), p.values.data(), p.lengths.data(), p.formats.data(), 1) == 1;
  }

  // The player's row from a statement's answer (none after a delete).
  StoreResult Read(const StoreOp& op, const PGresult* r) const {
    StoreResult out;
    out.state.key = op.key;
    if (op.kind != StoreOp::Kind::Delete && PQresultStatus(r) == PGRES_TUPLES_OK && PQntuples(r) == 1) {
      out.found = true;
      ReadRow(r, 0, 0, out.state);
    }
    return out;
  }

  // Runs one prepared statement on its own; for reads outside the pipeline.
  StoreResult Run(const char* name, const StoreOp& op) {
    Params p(op, {});
    Result r(PQexecPrepared(conn_, name, p.count(), p.values.data(), p.lengths.data(), p.formats.data(), 1));
    Check(r, PGRES_TUPLES_OK, "read");
    return Read(op, r.get());
  }

  std::string conninfo_;
  std::shared_ptr<const NameTable> names_;
  std::uint64_t slice_pages_;
  PGconn* conn_ = nullptr;
  std::uint64_t cursor_ = 0;         // largest change applied
  std::uint64_t lagged_cursor_ = 0;  // the cursor before the last poll: where the next poll reads from
};

}  // namespace

std::unique_ptr<Store> OpenPostgresStore(const std::string& conninfo, std::shared_ptr<const NameTable> names,
                                         std::uint64_t slice_pages) {
  return std::make_unique<PostgresStore>(conninfo, std::move(names), slice_pages);
}

}  // namespace ranks
