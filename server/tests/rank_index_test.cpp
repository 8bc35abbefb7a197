// The ranked index against a plain sorted list of the same players.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>

#include "ranks/rank_index.h"

namespace ranks {
namespace {

PlayerKey Key(int n) {
  PlayerKey k;
  // Spread like a hash would, but collide on the low bits often so probing is exercised.
  std::uint64_t h = static_cast<std::uint64_t>(n) * 0x9E3779B97F4A7C15ull;
  h &= ~0xFFull;
  std::memcpy(k.bytes.data(), &h, sizeof h);
  k.bytes[15] = static_cast<std::uint8_t>(n);
  k.bytes[14] = static_cast<std::uint8_t>(n >> 8);
  return k;
}

PlayerState Player(int n, std::uint32_t score, std::uint64_t seq, bool banned = false) {
  PlayerState p;
  p.key = Key(n);
  p.score = score;
  p.seq = seq;
  p.banned = banned;
  return p;
}

TEST(RankIndex, EqualScoresRankByWhoReachedThemFirst) {
  RankIndex index(100);
  index.Put(Player(1, 50, 3));
  index.Put(Player(2, 50, 1));
  index.Put(Player(3, 70, 5));
  index.Put(Player(4, 50, 2));
  index.Put(Player(5, 0, 0));       // logged in, no score: not ranked
  index.Put(Player(6, 90, 4, true));  // banned: not ranked
  EXPECT_EQ(index.RankOf(Key(3)), 0);
  EXPECT_EQ(index.RankOf(Key(2)), 1);
  EXPECT_EQ(index.RankOf(Key(4)), 2);
  EXPECT_EQ(index.RankOf(Key(1)), 3);
  EXPECT_EQ(index.RankOf(Key(5)), -1);
  EXPECT_EQ(index.RankOf(Key(6)), -1);
  EXPECT_EQ(index.RankOf(Key(99)), -1);
  auto top = index.Top(1, 2);
  ASSERT_EQ(top.size(), 2u);
  EXPECT_EQ(top[0].key, Key(2));
  EXPECT_EQ(top[1].key, Key(4));
  EXPECT_TRUE(index.Top(4, 10).empty());
  // Raising a best moves the player behind those who already hold the new score.
  index.Put(Player(1, 70, 6));
  EXPECT_EQ(index.RankOf(Key(1)), 1);
  EXPECT_EQ(index.ranked(), 4u);
  EXPECT_EQ(index.players(), 6u);
}

TEST(RankIndex, MatchesASortedListThroughRandomChanges) {
  std::mt19937 rng(7);
  RankIndex index(40);  // few score values: many ties
  std::map<int, PlayerState> model;
  std::uint64_t seq = 0;
  for (int step = 0; step < 6000; ++step) {
    int n = static_cast<int>(rng() % 700);
    switch (rng() % 8) {
      case 0:
        index.Erase(Key(n));
        model.erase(n);
        break;
      case 1: {
        PlayerState p = model.count(n) ? model[n] : Player(n, 0, 0);
        p.banned = !p.banned;
        index.Put(p);
        model[n] = p;
        break;
      }
      default: {
        PlayerState p = Player(n, static_cast<std::uint32_t>(rng() % 41), ++seq);
        index.Put(p);
        model[n] = p;
      }
    }
    if (step % 500 != 499) continue;
    std::vector<PlayerState> sorted;
    for (auto& [id, p] : model) {
      if (p.score > 0 && !p.banned) sorted.push_back(p);
    }
    std::sort(sorted.begin(), sorted.end(), [](const PlayerState& a, const PlayerState& b) {
      return a.score != b.score ? a.score > b.score : a.seq < b.seq;
    });
    ASSERT_EQ(index.ranked(), sorted.size());
    ASSERT_EQ(index.players(), model.size());
    // Loaded at once, as at start, the same players rank the same.
    RankIndex loaded(40);
    std::vector<PlayerState> all;
    for (auto& [id, p] : model) all.push_back(p);
    std::shuffle(all.begin(), all.end(), rng);
    loaded.Load(all);
    ASSERT_EQ(loaded.ranked(), sorted.size());
    for (std::size_t i = 0; i < sorted.size(); ++i) {
      ASSERT_EQ(index.RankOf(sorted[i].key), static_cast<std::int64_t>(i));
      ASSERT_EQ(loaded.RankOf(sorted[i].key), static_cast<std::int64_t>(i));
    }
    auto page = index.Top(3, 100);
    for (std::size_t i = 0; i < page.size(); ++i) ASSERT_EQ(page[i].key, sorted[i + 3].key);
    for (auto& [id, p] : model) {
      const PlayerState* found = index.Find(p.key);
      ASSERT_NE(found, nullptr);
      ASSERT_EQ(found->score, p.score);
    }
  }
}

}  // namespace
}  // namespace ranks
