// Fills a SQLite ranking store with N players for the benchmarks:
//   ranks_seed FILE N
// Scores are spread log-uniformly over 1..100000 (many players low, few high, many ties).
#include <chrono>
#include <cstring>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>

#include "ranks/store.h"

// The seed is fixed, so two runs with the same N and the same standard library draw the same
// players. Operations go to the store in batches of at most 20000, which bounds the memory held at
// once however large N is.
int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: ranks_seed FILE N\n");
    return 2;
  }
  auto names = std::make_shared<const ranks::NameTable>(ranks::NameTable::Load(RANKS_NAMES_FILE));
  auto store = ranks::OpenSqliteStore(argv[1], names);
  long n = std::atol(argv[2]);
  std::mt19937_64 rng(42);
  std::uniform_real_distribution<double> log_score(0.0, std::log(100000.0));
  auto t0 = std::chrono::steady_clock::now();
  std::vector<ranks::StoreOp> batch;
  for (long i = 0; i < n;) {
    batch.clear();
    for (; i < n && batch.size() < 20000; ++i) {
      ranks::StoreOp op;
      op.kind = ranks::StoreOp::Kind::Best;
      // The key is filled eight random bytes at a time, so its size must be a multiple of 8;
      // otherwise the last copy would run past its end.
      for (std::size_t b = 0; b < op.key.bytes.size(); b += 8) {
        std::uint64_t r = rng();
        std::memcpy(op.key.bytes.data() + b, &r, 8);
      }
      // Half of the draws lie below ln(100000) / 2 = 5.76, and exp(5.76) is about 316, so about
      // half of the players score 316 or less.
      op.score = static_cast<std::uint32_t>(std::exp(log_score(rng)));
      if (op.score == 0) op.score = 1;
      op.avatar = static_cast<std::uint8_t>(rng() % 6);
      op.name = static_cast<std::uint16_t>(rng() % names->size());
      batch.push_back(op);
    }
    store->Apply(batch);
  }
  // Closing before the clock is read counts the cost of closing in the printed time.
  store.reset();  // checkpoints
  double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  std::printf("seeded %ld players in %.1f s\n", n, s);
  return 0;
}
