// Every player in memory, ranked: best score first, and among equal scores the player who
// reached it first.
//
// Layout: players live in a slot vector found through an open-addressing table of slot
// numbers; a Fenwick tree over the score values 1..cap counts ranked players per score,
// and each score keeps its players' (reach order, slot) pairs sorted, in a vector
// indexed by the score (28 bytes per possible score: 28 MB for the default cap). The rank of
// one player is the number of players above its score (one Fenwick prefix sum) plus its
// place among equal scores (one binary search): O(log cap + log ties), no counting of rows.
// Players with score 0 and banned players are kept but not ranked.
//
// Not thread-safe: the service guards it with a reader-writer lock.
#pragma once
#include <cstdint>
#include <optional>
#include <vector>

#include "ranks/player.h"

namespace ranks {

class RankIndex {
 public:
  // Scores must be at most `score_cap` (at most 16,777,215: the tree holds one counter per value).
  explicit RankIndex(std::uint32_t score_cap);

  void Reserve(std::size_t players);
  // Fills an empty index at once (much faster than one Put per player); keys must be unique.
  void Load(std::vector<PlayerState> players);
  // Inserts or replaces the player with this key.
  void Put(const PlayerState& p);
  bool Erase(const PlayerKey& key);
  const PlayerState* Find(const PlayerKey& key) const;

  // 0-based world rank, or -1 when the player is unknown, banned or has no score.
  std::int64_t RankOf(const PlayerKey& key) const;
  // Up to `count` ranked players from rank `from` on, in rank order.
  std::vector<PlayerState> Top(std::size_t from, std::size_t count) const;

  std::size_t players() const { return live_; }
  std::size_t ranked() const { return ranked_; }
  std::uint32_t score_cap() const { return cap_; }
  // Grows by one with every change, so caches can tell whether they are stale.
  std::uint64_t version() const { return version_; }

 private:
  struct Tie {
    std::uint64_t seq;
    std::uint32_t slot;
    bool operator<(const Tie& o) const { return seq < o.seq || (seq == o.seq && slot < o.slot); }
  };
  static constexpr std::uint32_t kEmpty = 0xFFFFFFFFu;

  bool Ranked(const PlayerState& p) const { return p.score > 0 && !p.banned; }
  void Link(std::uint32_t slot);
  void Unlink(std::uint32_t slot);
  void TreeAdd(std::uint32_t score, std::int32_t delta);
  std::uint64_t AtMost(std::uint32_t score) const;  // ranked players with score <= `score`
  std::uint32_t NthSmallest(std::uint64_t n) const;  // score of the n-th smallest (1-based)
  std::size_t Probe(const PlayerKey& key) const;     // table position of the key or of a free cell
  void Grow();

  std::uint32_t cap_;
  std::vector<std::uint32_t> tree_;  // Fenwick tree, index = score
  std::uint32_t tree_top_bit_ = 1;
  std::vector<std::vector<Tie>> ties_;  // by score: the players holding it, in reach order
  std::vector<PlayerState> slots_;
  std::vector<std::uint32_t> free_slots_;
  std::vector<std::uint32_t> table_;  // slot numbers, kEmpty for free
  std::size_t live_ = 0;
  std::size_t ranked_ = 0;
  std::uint64_t version_ = 0;
};

}  // namespace ranks
