// Where players are kept durably. The service talks to a store from one writer thread
// only, so a store needs no locking of its own.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "ranks/names.h"
#include "ranks/player.h"

namespace ranks {

// The store cannot be reached or refused the work; nothing of the failed call was kept.
class StoreError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct StoreOp {
  enum class Kind : std::uint8_t {
    Profile,  // set avatar and name; a new player starts with score 0
    Best,     // raise the best to `score` when it is above the stored one
    Ban,
    Unban,
    Delete,
  };
  Kind kind = Kind::Best;
  PlayerKey key;
  std::uint32_t score = 0;
  std::uint8_t avatar = 0;  // Profile, and the start values of a player that Best creates
  std::uint16_t name = 0;
};

struct StoreResult {
  bool found = false;  // false after Delete, or Ban/Unban of an unknown player
  PlayerState state;
};

class Store {
 public:
  virtual ~Store() = default;
  // Every player, for the index at start.
  virtual void LoadAll(const std::function<void(const PlayerState&)>& each) = 0;
  // All ops in one transaction; one result per op, in order. Throws StoreError.
  virtual std::vector<StoreResult> Apply(std::span<const StoreOp> ops) = 0;
  // True when other server nodes write to the same store, so changes must be polled.
  virtual bool Shared() const { return false; }
  // Players changed or deleted by anyone since the last call, in the order of the changes.
  // Throws StoreError.
  virtual void PollChanges(const std::function<void(const PlayerState&)>& changed,
                           const std::function<void(const PlayerKey&)>& erased) {
    (void)changed;
    (void)erased;
  }
  // Called by the writer between batches, once their answers are out, for work that would
  // otherwise delay them (the embedded store keeps its journal short). Never throws.
  virtual void AfterBatch() {}
  // A cheap round trip that throws StoreError while the store is unreachable.
  virtual void Ping() = 0;
};

// The embedded store: one SQLite file in WAL mode with synchronous=NORMAL. Past
// `journal_restart_frames` frames in its journal (64 MiB of 4 KiB pages) the writer starts
// the journal over as soon as that is cheap.
std::unique_ptr<Store> OpenSqliteStore(const std::string& path, std::shared_ptr<const NameTable> names,
                                       int journal_restart_frames = 16384);
// A shared PostgreSQL primary; `conninfo` is a libpq connection string. At start a table
// of more than `slice_pages` pages (8 KiB each) is read as several slices at once.
std::unique_ptr<Store> OpenPostgresStore(const std::string& conninfo, std::shared_ptr<const NameTable> names,
                                         std::uint64_t slice_pages = 2048);

}  // namespace ranks
