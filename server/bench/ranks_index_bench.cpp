// Rank of one player in process, with one million players: RankOf against its floor, the
// key lookup alone (Find) and an empty pass over the same keys. Also the world page
// (Top 100) and the memory the index takes.
#include <algorithm>
#include <chrono>
#include <cstring>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "ranks/rank_index.h"

namespace {

// Finds the VmRSS line in the process status and parses what follows its six-character label; stol
// skips the padding and stops at the unit, so the result is in kB. Gives 0 if the line is not
// there.
long RssKb() {
  std::ifstream in("/proc/self/status");
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
  }
  return 0;
}

// Times whole passes over the keys and keeps the fastest round, since interruptions only ever add
// time. One clock pair spans each pass, so its cost is spread over all the keys, which must not be
// empty.
template <class F>
double NsPerCall(const std::vector<ranks::PlayerKey>& keys, int rounds, F f) {
  double best = 1e18;
  for (int r = 0; r < rounds; ++r) {
    auto t0 = std::chrono::steady_clock::now();
    for (const auto& k : keys) f(k);
    double ns = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - t0).count();
    best = std::min(best, ns / static_cast<double>(keys.size()));
  }
  return best;
}

}  // namespace

int main() {
  constexpr std::size_t kPlayers = 1'000'000;
  long rss0 = RssKb();
  ranks::RankIndex index(1'000'000);
  index.Reserve(kPlayers);
  std::mt19937_64 rng(42);
  // Uniform in the logarithm, so each power of ten gets about a fifth of the players. Low scores
  // are heavily tied: ln 2 / ln 100000 is about 6%, so some 60,000 players share score 1.
  std::uniform_real_distribution<double> log_score(0.0, std::log(100000.0));
  std::vector<ranks::PlayerKey> keys;
  std::vector<ranks::PlayerState> players;
  keys.reserve(kPlayers);
  for (std::size_t i = 0; i < kPlayers; ++i) {
    ranks::PlayerState p;
    for (std::size_t b = 0; b < 16; b += 8) {
      std::uint64_t r = rng();
      std::memcpy(p.key.bytes.data() + b, &r, 8);
    }
    p.score = std::max<std::uint32_t>(1, static_cast<std::uint32_t>(std::exp(log_score(rng))));
    p.seq = i + 1;
    players.push_back(p);
    keys.push_back(p.key);
  }
  auto t0 = std::chrono::steady_clock::now();
  index.Load(players);
  double load_ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
  long rss1 = RssKb();
  // Lookups then do not follow the order in which the players were loaded.
  std::shuffle(keys.begin(), keys.end(), rng);

  // Volatile, so the compiler cannot drop the calls whose results are added here.
  volatile std::int64_t sink = 0;
  double empty = NsPerCall(keys, 3, [&](const ranks::PlayerKey& k) { sink = sink + k.bytes[3]; });
  double find = NsPerCall(keys, 3, [&](const ranks::PlayerKey& k) { sink = sink + index.Find(k)->score; });
  double rank = NsPerCall(keys, 3, [&](const ranks::PlayerKey& k) { sink = sink + index.RankOf(k); });

  // New bests one by one, as uploads make them: each player moves up one score step.
  auto tp = std::chrono::steady_clock::now();
  constexpr std::size_t kPuts = 200'000;
  for (std::size_t i = 0; i < kPuts; ++i) {
    // Works on a copy and hands it back through Put; the measured time therefore includes this
    // lookup.
    ranks::PlayerState p = *index.Find(keys[i]);
    p.score = std::min<std::uint32_t>(p.score + 1, 1'000'000);
    // Continues after the loaded players' numbers: the first here is 1,000,001.
    p.seq = kPlayers + i + 1;
    index.Put(p);
  }
  double put_ns = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - tp).count() / kPuts;
  std::printf("Put (a new best)        %.0f ns\n", put_ns);

  auto t1 = std::chrono::steady_clock::now();
  constexpr int kPages = 2000;
  for (int i = 0; i < kPages; ++i) sink = sink + static_cast<std::int64_t>(index.Top(0, 100).size());
  double page_us = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t1).count() / kPages;

  std::printf("players                 %zu (ranked %zu)\n", index.players(), index.ranked());
  // Milliseconds to nanoseconds, shared among the players: a load of 500 ms prints as 500 ns each.
  std::printf("load at start           %.0f ms (%.0f ns per player)\n", load_ms, load_ms * 1e6 / kPlayers);
  std::printf("index memory            %.1f MB\n", static_cast<double>(rss1 - rss0) / 1024.0);
  std::printf("empty pass (floor)      %.1f ns per key\n", empty);
  std::printf("Find (key lookup)       %.1f ns per key\n", find);
  std::printf("RankOf                  %.1f ns per key (%.1fx the lookup, %.1fx the empty pass)\n", rank, rank / find,
              rank / empty);
  std::printf("Top(0,100) world page   %.1f us\n", page_us);
  return sink == 42 ? 1 : 0;
}
