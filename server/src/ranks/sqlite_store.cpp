// The embedded store: one SQLite file, WAL journal, synchronous=NORMAL. A commit is an
// append to the journal, not synced by itself, so an answered best survives the server being
// killed at once; a checkpointer thread of its own, on a second connection, copies the
// journal into the file every 25 ms after commits, syncing the journal before it copies (so
// the file never holds a page whose commit could still be lost to a power cut) and the file
// after, so a best is also on disk within a fraction of a second should the machine fail.
//
// The writer must not wait for the disk. It never syncs (but for a few small syncs when it
// starts the journal over, below), yet it can still read: a table page SQLite does not keep
// and the page cache has dropped (the kernel drops pages of files in use now and then, a few
// a second here), or the block that a journal frame half covers (a frame is a page plus 24
// bytes, so every block is written in two parts) when that block was dropped, which the
// kernel reads back inside the write (pwrite64 > ext4_da_write_begin > ext4_block_write_begin
// > wait_on_buffer). On a virtual disk such a read waits behind a cache flush in progress
// (each checkpoint's sync), and a flush takes as long as what was written since the last:
// with a checkpoint a second, 17-48 ms (more while other programs wrote), and a journal write
// that waited 20-30 ms made every answer behind it wait as long. So the checkpointer reads
// back, in the background, what the writer is about to read (Warm), and checkpoints come
// often, each one short: a few milliseconds of flushing, a millisecond of copying.
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "ranks/store.h"

namespace ranks {
namespace {

constexpr auto kCheckpointEvery = std::chrono::milliseconds(25);
constexpr auto kWarmEvery = std::chrono::milliseconds(100);
// A checkpoint from the other connection never catches up with a writer that commits while
// it runs, and the journal starts over at its beginning only when every frame was copied
// before a commit: under steady uploads it would grow without end (about 4 KiB per upload,
// 400 MB in a few seconds of full load), restarting only in a pause. Past this many frames
// (journal_restart_frames, 64 MiB of 4 KiB pages by default) the writer copies the rest
// itself, between batches, once the checkpointer has left at most kJournalTailFrames (little
// to copy and to sync: a few milliseconds), and its next commit starts the journal over
// (which syncs its new header).
constexpr int kJournalTailFrames = 256;
constexpr off_t kWarmBytes = 16 << 20;  // about 0.8 s of journal at 5,000 uploads a second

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
  SqliteStore(const std::string& path, std::shared_ptr<const NameTable> names, int journal_restart_frames)
      : names_(std::move(names)), journal_restart_frames_(journal_restart_frames) {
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
      sqlite3_wal_hook(db_, &SqliteStore::Committed, this);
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
      Statement page_size(db_, "PRAGMA page_size");
      if (sqlite3_step(page_size.get()) == SQLITE_ROW) page_size_ = sqlite3_column_int(page_size.get(), 0);
      // Only to warm them (see Warm); -1 is fine. Closed only after both connections are: closing
      // a file's descriptor drops every lock this process holds on it, SQLite's too.
      file_fd_ = open(path.c_str(), O_RDONLY | O_CLOEXEC);
      journal_fd_ = open((path + "-wal").c_str(), O_RDONLY | O_CLOEXEC);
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

  void AfterBatch() override {
    int frames = journal_frames_;
    if (frames < journal_restart_frames_) return;
    // Once per checkpoint at most: a reader can keep frames from being copied (a backup, say),
    // and trying again after every batch would sync each time for nothing.
    std::uint64_t checkpoint = checkpoints_;
    int tail = frames - copied_frames_.load();
    if (checkpoint == tried_after_ || tail < 0 || tail > kJournalTailFrames) return;
    tried_after_ = checkpoint;
    // Busy while the checkpointer runs (a passive checkpoint never waits): then after its next.
    sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
  }

  void Ping() override {
    Step(begin_, "begin");
    Step(rollback_, "rollback");
  }

 private:
  // After each commit of the writer's connection: the frames now in the journal.
  static int Committed(void* self, sqlite3*, const char*, int frames) {
    static_cast<SqliteStore*>(self)->journal_frames_ = frames;
    return SQLITE_OK;
  }

  void CheckpointLoop() {
    // At the lowest priority the checkpointer takes the time the writer and the answers leave
    // over (on Linux the nice value of one thread; failing changes nothing). A thread picked
    // to run still keeps the core for the rest of its turn even so, and the scheduler does
    // pick it while the I/O thread waits for the core: with a checkpoint a second it ran up to
    // 6 ms at a time, copying pages and in the kernel's write-out for its sync; every 25 ms
    // each checkpoint has about a millisecond of work.
    setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), 19);
    auto next_warm = std::chrono::steady_clock::now();
    std::unique_lock lock(checkpoint_mutex_);
    while (!stop_) {
      checkpoint_cv_.wait_for(lock, kCheckpointEvery, [this] { return stop_; });
      if (stop_) continue;
      if (auto now = std::chrono::steady_clock::now(); now >= next_warm) {
        Warm();
        next_warm = now + kWarmEvery;
      }
      if (!dirty_.exchange(false)) continue;
      lock.unlock();
      int copied = 0;
      int rc = sqlite3_wal_checkpoint_v2(checkpoint_db_, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, &copied);
      if (rc == SQLITE_OK) {
        // A checkpoint syncs the pages it wrote to the file only when it reached the end of
        // the journal at the time it finishes; under steady uploads the writer has always
        // committed more meanwhile, so they are left unsynced: safe, the synced journal still
        // holds them, but they pile up (35 MB in seconds) until one checkpoint does reach the
        // end and syncs them all at once: the writer's, when it starts the journal over, for
        // 120 ms. Sync them each time (when the checkpoint already did, nothing is left).
        if (copied != copied_frames_) SyncFile();
        copied_frames_ = copied;
        ++checkpoints_;
      } else {
        dirty_ = true;  // try again next time
      }
      lock.lock();
    }
  }

  // What the writer reads, read back where the page cache dropped it (in the background; a
  // cached page costs a look-up, 0.15 ms for the 50 MB of a million players) so that the
  // writer does not wait for it: the table pages it does not keep itself (all of the file),
  // and the blocks its next journal frames half cover: the next 16 MiB after its last frame
  // and, for when the journal starts over (after a pause, or past the restart limit), the
  // first 16 MiB. Every 100 ms: a page dropped since is rarely wanted before then.
  void Warm() {
    if (file_fd_ >= 0) posix_fadvise(file_fd_, 0, 0, POSIX_FADV_WILLNEED);
    if (journal_fd_ < 0) return;
    off_t next = 32 + static_cast<off_t>(journal_frames_) * (page_size_ + 24);
    posix_fadvise(journal_fd_, next, kWarmBytes, POSIX_FADV_WILLNEED);
    posix_fadvise(journal_fd_, 0, kWarmBytes, POSIX_FADV_WILLNEED);
  }

  void SyncFile() {
    sqlite3_file* file = nullptr;
    if (sqlite3_file_control(checkpoint_db_, nullptr, SQLITE_FCNTL_FILE_POINTER, &file) == SQLITE_OK && file &&
        file->pMethods) {
      file->pMethods->xSync(file, SQLITE_SYNC_NORMAL);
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
    for (int* fd : {&file_fd_, &journal_fd_}) {
      if (*fd >= 0) close(*fd);
      *fd = -1;
    }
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
  const int journal_restart_frames_;
  sqlite3* db_ = nullptr;
  Statement upsert_profile_, upsert_best_, ban_, unban_, delete_, select_, begin_, commit_, rollback_;
  std::uint64_t next_seq_ = 0;  // 0: not known yet
  std::atomic<int> journal_frames_{0};     // after the writer's last commit, from Committed
  int page_size_ = 4096;
  int file_fd_ = -1, journal_fd_ = -1;
  std::atomic<int> copied_frames_{0};      // frames in the file by the last checkpoint
  std::atomic<std::uint64_t> checkpoints_{0};
  std::uint64_t tried_after_ = 0;          // the checkpoint after which the writer last copied
  sqlite3* checkpoint_db_ = nullptr;
  std::atomic<bool> dirty_{false};
  std::mutex checkpoint_mutex_;
  std::condition_variable checkpoint_cv_;
  bool stop_ = false;
  std::thread checkpointer_;
};

}  // namespace

std::unique_ptr<Store> OpenSqliteStore(const std::string& path, std::shared_ptr<const NameTable> names,
                                       int journal_restart_frames) {
  return std::make_unique<SqliteStore>(path, std::move(names), journal_restart_frames);
}

}  // namespace ranks
