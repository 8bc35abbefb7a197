/*
 * Keeps players in board order and answers both "what rank is this key" and "who holds these
 * ranks". Player states sit in numbered slots; a hash table leads from key to slot, a sorted tie
 * list per score orders equal scores, and a Fenwick tree counts ranked players by score. A change
 * to a stored player unlinks the slot under its old state, then links it under the new one, so
 * tree, tie lists and ranked count stay in agreement.
 */
#include "ranks/rank_index.h"

#include <algorithm>
#include <stdexcept>

namespace ranks {

RankIndex::RankIndex(std::uint32_t score_cap) : cap_(score_cap) {
  if (score_cap == 0 || score_cap > 16'777'215u) throw std::invalid_argument("score cap must be 1 to 16777215");
  tree_.assign(static_cast<std::size_t>(cap_) + 1, 0);
  ties_.resize(static_cast<std::size_t>(cap_) + 1);
  while (tree_top_bit_ * 2 <= cap_) tree_top_bit_ *= 2;
  table_.assign(1024, kEmpty);
}

void RankIndex::Reserve(std::size_t players) {
  slots_.reserve(players);
  while (table_.size() < players * 2) Grow();
}

// Linear probing: returns the cell that holds the key, or the empty cell where it would go. The
// mask needs a power-of-two table size, and the loop ends only because some cell is empty.
std::size_t RankIndex::Probe(const PlayerKey& key) const {
  std::size_t mask = table_.size() - 1;
  std::size_t i = static_cast<std::size_t>(key.Hash()) & mask;
  while (table_[i] != kEmpty && slots_[table_[i]].key != key) i = (i + 1) & mask;
  return i;
}

// Slot numbers do not change, so the tie lists stay valid; cell numbers taken before the call do
// not.
void RankIndex::Grow() {
  std::vector<std::uint32_t> old = std::move(table_);
  table_.assign(old.size() * 2, kEmpty);
  for (std::uint32_t slot : old) {
    if (slot != kEmpty) table_[Probe(slots_[slot].key)] = slot;
  }
}

// The pointer leads into slots_, so a later Put may move or overwrite what it points to.
const PlayerState* RankIndex::Find(const PlayerKey& key) const {
  std::uint32_t slot = table_[Probe(key)];
  return slot == kEmpty ? nullptr : &slots_[slot];
}

// i & (~i + 1) is the lowest set bit, so score 12 updates 12, 16, 32 and so on up to the cap. The
// score must be at least 1, since 0 would never advance. A delta of -1 subtracts through unsigned
// wraparound.
void RankIndex::TreeAdd(std::uint32_t score, std::int32_t delta) {
  for (std::uint32_t i = score; i <= cap_; i += i & (~i + 1)) tree_[i] += static_cast<std::uint32_t>(delta);
}

std::uint64_t RankIndex::AtMost(std::uint32_t score) const {
  std::uint64_t sum = 0;
  for (std::uint32_t i = std::min(score, cap_); i > 0; i -= i & (~i + 1)) sum += tree_[i];
  return sum;
}

// Walks down the tree by halving steps, skipping a range while it holds fewer than n players; n
// runs from 1 to ranked_. With two players at score 1, one at 3 and a cap of 3, n = 3 skips scores
// 1 to 2, leaves n = 1 and returns 3.
std::uint32_t RankIndex::NthSmallest(std::uint64_t n) const {
  std::uint32_t pos = 0;
  for (std::uint32_t bit = tree_top_bit_; bit > 0; bit >>= 1) {
    std::uint32_t next = pos + bit;
    if (next <= cap_ && tree_[next] < n) {
      pos = next;
      n -= tree_[next];
    }
  }
  return pos + 1;
}

void RankIndex::Link(std::uint32_t slot) {
  const PlayerState& p = slots_[slot];
  if (!Ranked(p)) return;
  auto& ties = ties_[p.score];
  Tie t{p.seq, slot};
  if (!ties.empty() && ties.back() < t) {  // the usual case: the newest reach
    ties.push_back(t);
    TreeAdd(p.score, 1);
    ++ranked_;
    return;
  }
  ties.insert(std::upper_bound(ties.begin(), ties.end(), t), t);
  TreeAdd(p.score, 1);
  ++ranked_;
}

// Must run while the slot still holds its old score and seq, because they locate the tie entry.
void RankIndex::Unlink(std::uint32_t slot) {
  const PlayerState& p = slots_[slot];
  if (!Ranked(p)) return;
  auto& ties = ties_[p.score];
  Tie t{p.seq, slot};
  auto pos = std::lower_bound(ties.begin(), ties.end(), t);
  if (pos == ties.end() || pos->slot != slot) return;
  ties.erase(pos);
  if (ties.empty()) ties.shrink_to_fit();
  TreeAdd(p.score, -1);
  --ranked_;
}

// Builds everything in bulk instead of through Put: tie lists are sized from counts, filled, then
// sorted once. Keys must be distinct, as live_ counts every element.
void RankIndex::Load(std::vector<PlayerState> players) {
  if (live_ != 0 || !slots_.empty()) throw std::logic_error("RankIndex::Load needs an empty index");
  ++version_;
  // Room for half as many players again before the table or the slots have to grow: a
  // growth copies them all while the index is locked, a stall every request would feel.
  std::size_t room = players.size() + players.size() / 2;
  if (players.capacity() < room) {
    slots_.reserve(room);  // only the pages used become resident
    slots_.insert(slots_.end(), players.begin(), players.end());
    players = {};
  } else {
    slots_ = std::move(players);
  }
  std::size_t size = 1024;
  while (size < room * 2) size *= 2;
  table_.assign(size, kEmpty);
  std::vector<std::uint32_t> per_score(static_cast<std::size_t>(cap_) + 1, 0);
  for (std::uint32_t slot = 0; slot < slots_.size(); ++slot) {
    PlayerState& p = slots_[slot];
    if (p.score > cap_) p.score = cap_;
    table_[Probe(p.key)] = slot;
    if (Ranked(p)) ++per_score[p.score];
  }
  live_ = slots_.size();
  for (std::uint32_t s = 1; s <= cap_; ++s) {
    if (per_score[s]) ties_[s].reserve(per_score[s]);
  }
  for (std::uint32_t slot = 0; slot < slots_.size(); ++slot) {
    const PlayerState& p = slots_[slot];
    if (Ranked(p)) ties_[p.score].push_back(Tie{p.seq, slot});
  }
  for (std::uint32_t s = 1; s <= cap_; ++s) {
    if (per_score[s] > 1) std::sort(ties_[s].begin(), ties_[s].end());
    ranked_ += per_score[s];
  }
  // A Fenwick tree built from the counts in one pass.
  for (std::uint32_t i = 1; i <= cap_; ++i) {
    // Lower nodes have already added their sums here, so tree_[i] is final and can be passed on: 1
    // feeds 2, then 2 and 3 feed 4.
    tree_[i] += per_score[i];
    std::uint32_t parent = i + (i & (~i + 1));
    if (parent <= cap_) tree_[parent] += tree_[i];
  }
}

void RankIndex::Put(const PlayerState& in) {
  PlayerState p = in;
  if (p.score > cap_) p.score = cap_;
  ++version_;
  std::size_t cell = Probe(p.key);
  std::uint32_t slot = table_[cell];
  if (slot != kEmpty) {
    Unlink(slot);
    slots_[slot] = p;
    Link(slot);
    return;
  }
  if (!free_slots_.empty()) {
    slot = free_slots_.back();
    free_slots_.pop_back();
    slots_[slot] = p;
  } else {
    slot = static_cast<std::uint32_t>(slots_.size());
    slots_.push_back(p);
  }
  // The cell is filled before Grow, which would make its number stale. Growing past half full, as
  // at 513 players in 1024 cells, keeps probes short and empty cells available.
  table_[cell] = slot;
  ++live_;
  Link(slot);
  if (live_ * 2 > table_.size()) Grow();
}

bool RankIndex::Erase(const PlayerKey& key) {
  std::size_t cell = Probe(key);
  std::uint32_t slot = table_[cell];
  if (slot == kEmpty) return false;
  ++version_;
  Unlink(slot);
  free_slots_.push_back(slot);
  --live_;
  // Backward-shift deletion keeps every remaining key reachable from its home cell.
  std::size_t mask = table_.size() - 1;
  std::size_t hole = cell;
  table_[hole] = kEmpty;
  for (std::size_t i = (hole + 1) & mask; table_[i] != kEmpty; i = (i + 1) & mask) {
    std::size_t home = static_cast<std::size_t>(slots_[table_[i]].key.Hash()) & mask;
    // An entry may fill the hole unless its home lies after the hole and no later than i, going
    // round the table. With the hole at 5 and i at 7, home 4 moves but home 6 stays; the second
    // case handles a scan that has wrapped past the end.
    bool movable = (i > hole) ? (home <= hole || home > i) : (home <= hole && home > i);
    if (movable) {
      table_[hole] = table_[i];
      table_[i] = kEmpty;
      hole = i;
    }
  }
  return true;
}

// The rank is 0-based, and -1 means unknown or unranked. With 10 ranked players, 7 of them at or
// below this score, 3 are above; second place in the tie list gives rank 4.
std::int64_t RankIndex::RankOf(const PlayerKey& key) const {
  std::uint32_t slot = table_[Probe(key)];
  if (slot == kEmpty) return -1;
  const PlayerState& p = slots_[slot];
  if (!Ranked(p)) return -1;
  std::uint64_t above = ranked_ - AtMost(p.score);
  const auto& ties = ties_[p.score];
  auto pos = std::lower_bound(ties.begin(), ties.end(), Tie{p.seq, slot});
  return static_cast<std::int64_t>(above + static_cast<std::uint64_t>(pos - ties.begin()));
}

std::vector<PlayerState> RankIndex::Top(std::size_t from, std::size_t count) const {
  std::vector<PlayerState> out;
  std::uint64_t rank = from;
  while (out.size() < count && rank < ranked_) {
    // The player at `rank` (0-based, best first) is the (ranked - rank)-th smallest.
    std::uint32_t score = NthSmallest(ranked_ - rank);
    const auto& ties = ties_[score];
    std::uint64_t above = ranked_ - AtMost(score);
    // Only the first score can start partway through its ties: rank 4 with 3 players above starts
    // at index 1. Later scores start at 0.
    for (std::size_t i = static_cast<std::size_t>(rank - above); i < ties.size() && out.size() < count; ++i) {
      out.push_back(slots_[ties[i].slot]);
      ++rank;
    }
  }
  return out;
}

}  // namespace ranks
