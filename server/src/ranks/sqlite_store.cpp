// The embedded store: one SQLite file, WAL journal, synchronous=NORMAL. Commits are not
// synced one by one; a checkpointer thread of its own, on a second connection, checkpoints
// the journal (which syncs it) about once a second after commits, so an acknowledged best
// is on disk within about a second even if the machine fails, and the writer never waits
// for the disk. The checkpointer runs at the lowest priority.
#include <sqlite3.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "ranks/store.h"

namespace ranks {
namespace {

constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS players("
    " id BLOB PRIMARY KEY, score INTEGER NOT NULL, seq INTEGER NOT NULL,"
    " avatar INTEGER NOT NULL, name TEXT NOT NULL, banned INTEGER NOT NULL DEFAULT 0) WITHOUT ROWID";

class Statement {
 public:
  Statement() = default;
  Statement(sqlite3* db, const char* sql) {
    if (sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt_, nullptr) != SQLITE_OK) {
      throw StoreError(std::string("sqlite prepare: ") + sqlite3_errmsg(db));
    }
  }
  Statement(const Statement&) = delete;
  Statement& operator=(Statement&& o) noexcept {
    std::swap(stmt_, o.stmt_);
    return *this;
  }
  ~Statement() { sqlite3_finalize(stmt_); }
  sqlite3_stmt* get() const { return stmt_; }

 private:
  sqlite3_stmt* stmt_ = nullptr;
};

class SqliteStore final : public Store {
 public:
  SqliteStore(const std::string& path, std::shared_ptr<const NameTable> names) : names_(std::move(names)) {
    if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                        nullptr) != SQLITE_OK) {
      std::string why = db_ ? sqlite3_errmsg(db_) : "out of memory";
      sqlite3_close(db_);
      throw StoreError("cannot open " + path + ": " + why);
    }
    sqlite3_busy_timeout(db_, 250);
    try {
      Exec("PRAGMA journal_mode=WAL");
      Exec("PRAGMA synchronous=NORMAL");
      Exec("PRAGMA wal_autocheckpoint=0");
      Exec("PRAGMA cache_size=-32768");  // 32 MiB: keeps the upper levels of a million-row tree in memory
      Exec(kSchema);
      upsert_profile_ = Statement(db_,
          "INSERT INTO players(id,score,seq,avatar,name,banned) VALUES(?1,0,0,?2,?3,0)"
          " ON CONFLICT(id) DO UPDATE SET avatar=excluded.avatar, name=excluded.name");
      upsert_best_ = Statement(db_,
          "INSERT INTO players(id,score,seq,avatar,name,banned) VALUES(?1,?2,?3,?4,?5,0)"
          " ON CONFLICT(id) DO UPDATE SET score=excluded.score, seq=excluded.seq"
          " WHERE players.score < excluded.score AND players.banned = 0");
      ban_ = Statement(db_,
          "INSERT INTO players(id,score,seq,avatar,name,banned) VALUES(?1,0,0,?2,?3,1)"
          " ON CONFLICT(id) DO UPDATE SET banned=1");
      unban_ = Statement(db_, "UPDATE players SET banned=0 WHERE id=?1");
      delete_ = Statement(db_, "DELETE FROM players WHERE id=?1");
      select_ = Statement(db_, "SELECT score,seq,avatar,name,banned FROM players WHERE id=?1");
      begin_ = Statement(db_, "BEGIN IMMEDIATE");
      commit_ = Statement(db_, "COMMIT");
      rollback_ = Statement(db_, "ROLLBACK");
      if (sqlite3_open_v2(path.c_str(), &checkpoint_db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
        throw StoreError("cannot open " + path + " for checkpoints");
      }
      sqlite3_busy_timeout(checkpoint_db_, 250);
      // A connection that has read nothing has not opened the journal yet, and its checkpoints
      // would do nothing at all: read the schema once so they copy and sync the journal.
      char* err = nullptr;
      if (sqlite3_exec(checkpoint_db_, "SELECT count(*) FROM sqlite_schema", nullptr, nullptr, &err) != SQLITE_OK) {
        std::string why = err ? err : "unknown error";
        sqlite3_free(err);
        throw StoreError("sqlite checkpoint connection: " + why);
      }
    } catch (...) {
      Close();
      throw;
    }
    checkpointer_ = std::thread([this] { CheckpointLoop(); });
  }
  ~SqliteStore() override {
    {
      std::lock_guard lock(checkpoint_mutex_);
      stop_ = true;
    }
    checkpoint_cv_.notify_all();
    if (checkpointer_.joinable()) checkpointer_.join();
    if (db_) sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    Close();
  }

  void LoadAll(const std::function<void(const PlayerState&)>& each) override {
    Statement all(db_, "SELECT id,score,seq,avatar,name,banned FROM players");
    int rc;
    std::uint64_t max_seq = 0;
    while ((rc = sqlite3_step(all.get())) == SQLITE_ROW) {
      PlayerState p;
      if (!ReadKey(all.get(), 0, &p.key)) continue;
      ReadRow(all.get(), 1, p);
      max_seq = std::max(max_seq, p.seq);
      each(p);
    }
    if (rc != SQLITE_DONE) throw StoreError(std::string("sqlite load: ") + sqlite3_errmsg(db_));
    next_seq_ = std::max(next_seq_, max_seq + 1);
  }

  std::vector<StoreResult> Apply(std::span<const StoreOp> ops) override {
    // The next reach number comes from the largest stored one: read while loading, or here
    // once (a scan of the whole table) when nothing was loaded.
    if (next_seq_ == 0) {
      Statement max_seq(db_, "SELECT COALESCE(MAX(seq),0) FROM players");
      if (sqlite3_step(max_seq.get()) != SQLITE_ROW) throw StoreError(std::string("sqlite read: ") + sqlite3_errmsg(db_));
      next_seq_ = static_cast<std::uint64_t>(sqlite3_column_int64(max_seq.get(), 0)) + 1;
    }
    Step(begin_, "begin");
    std::vector<StoreResult> out;
    out.reserve(ops.size());
    try {
      for (const StoreOp& op : ops) out.push_back(ApplyOne(op));
      Step(commit_, "commit");
    } catch (const StoreError&) {
      sqlite3_reset(rollback_.get());
      if (!sqlite3_get_autocommit(db_)) sqlite3_step(rollback_.get());
      sqlite3_reset(rollback_.get());
      throw;
    }
    dirty_ = true;
    return out;
  }


  void Ping() override {
    Step(begin_, "begin");
    Step(rollback_, "rollback");
  }

 private:
  void CheckpointLoop() {
    // A checkpoint copies a second's worth of pages at once. At the lowest priority it takes
    // the time the writer and the answers leave over rather than holding them up for the
    // milliseconds it runs (on Linux the nice value of one thread; failing changes nothing).
    setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), 19);
    std::unique_lock lock(checkpoint_mutex_);
    while (!stop_) {
      checkpoint_cv_.wait_for(lock, std::chrono::seconds(1), [this] { return stop_; });
      if (stop_ || !dirty_.exchange(false)) continue;
      lock.unlock();
      int rc = sqlite3_wal_checkpoint_v2(checkpoint_db_, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
      if (rc != SQLITE_OK) dirty_ = true;  // try again next time
      lock.lock();
    }
  }

  void Close() {
    upsert_profile_ = Statement();
    upsert_best_ = Statement();
    ban_ = Statement();
    unban_ = Statement();
    delete_ = Statement();
    select_ = Statement();
    begin_ = Statement();
    commit_ = Statement();
    rollback_ = Statement();
    sqlite3_close(db_);
    db_ = nullptr;
    sqlite3_close(checkpoint_db_);
    checkpoint_db_ = nullptr;
  }

  void Exec(const char* sql) {
    char* err = nullptr;
    if (sqlite3_exec(db_, sql, nullptr, nullptr, &err) != SQLITE_OK) {
      std::string why = err ? err : "unknown error";
      sqlite3_free(err);
      throw StoreError(std::string("sqlite: ") + why);
    }
  }

  void Step(const Statement& s, const char* what) {
    int rc = sqlite3_step(s.get());
    sqlite3_reset(s.get());
    sqlite3_clear_bindings(s.get());
    if (rc != SQLITE_DONE && rc != SQLITE_ROW) {
      throw StoreError(std::string("sqlite ") + what + ": " + sqlite3_errstr(rc));
    }
  }

  static bool ReadKey(sqlite3_stmt* s, int col, PlayerKey* key) {
    if (sqlite3_column_bytes(s, col) != static_cast<int>(key->bytes.size())) return false;
    std::memcpy(key->bytes.data(), sqlite3_column_blob(s, col), key->bytes.size());
    return true;
  }

  // score, seq, avatar, name, banned from column `col` on.
  void ReadRow(sqlite3_stmt* s, int col, PlayerState& p) const {
    p.score = static_cast<std::uint32_t>(sqlite3_column_int64(s, col));
    p.seq = static_cast<std::uint64_t>(sqlite3_column_int64(s, col + 1));
    auto avatar = sqlite3_column_int(s, col + 2);
    p.avatar = static_cast<std::uint8_t>(avatar >= 0 && avatar <= 5 ? avatar : 0);
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, col + 3));
    p.name = names_->Row(text ? text : "", p.key);
    p.banned = sqlite3_column_int(s, col + 4) != 0;
  }

  void BindKey(const Statement& s, const PlayerKey& key) {
    sqlite3_bind_blob(s.get(), 1, key.bytes.data(), static_cast<int>(key.bytes.size()), SQLITE_STATIC);
  }
  void BindProfile(const Statement& s, int first, const StoreOp& op) {
    sqlite3_bind_int(s.get(), first, op.avatar);
    const std::string& name = names_->Name(op.name);
    sqlite3_bind_text(s.get(), first + 1, name.data(), static_cast<int>(name.size()), SQLITE_STATIC);
  }

  StoreResult ApplyOne(const StoreOp& op) {
    switch (op.kind) {
      case StoreOp::Kind::Profile:
        BindKey(upsert_profile_, op.key);
        BindProfile(upsert_profile_, 2, op);
        Step(upsert_profile_, "write");
        break;
      case StoreOp::Kind::Best:
        BindKey(upsert_best_, op.key);
        sqlite3_bind_int64(upsert_best_.get(), 2, op.score);
        sqlite3_bind_int64(upsert_best_.get(), 3, static_cast<sqlite3_int64>(next_seq_++));
        BindProfile(upsert_best_, 4, op);
        Step(upsert_best_, "write");
        break;
      case StoreOp::Kind::Ban:
        BindKey(ban_, op.key);
        BindProfile(ban_, 2, op);
        Step(ban_, "write");
        break;
      case StoreOp::Kind::Unban:
        BindKey(unban_, op.key);
        Step(unban_, "write");
        break;
      case StoreOp::Kind::Delete:
        BindKey(delete_, op.key);
        Step(delete_, "delete");
        break;
    }
    StoreResult r;
    r.state.key = op.key;
    BindKey(select_, op.key);
    int rc = sqlite3_step(select_.get());
    if (rc == SQLITE_ROW) {
      r.found = true;
      ReadRow(select_.get(), 0, r.state);
    }
    sqlite3_reset(select_.get());
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) throw StoreError(std::string("sqlite read: ") + sqlite3_errstr(rc));
    return r;
  }

  std::shared_ptr<const NameTable> names_;
  sqlite3* db_ = nullptr;
  Statement upsert_profile_, upsert_best_, ban_, unban_, delete_, select_, begin_, commit_, rollback_;
  std::uint64_t next_seq_ = 0;  // 0: not known yet
  sqlite3* checkpoint_db_ = nullptr;
  std::atomic<bool> dirty_{false};
  std::mutex checkpoint_mutex_;
  std::condition_variable checkpoint_cv_;
  bool stop_ = false;
  std::thread checkpointer_;
};

}  // namespace

std::unique_ptr<Store> OpenSqliteStore(const std::string& path, std::shared_ptr<const NameTable> names) {
  return std::make_unique<SqliteStore>(path, std::move(names));
}

}  // namespace ranks
