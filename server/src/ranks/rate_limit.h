// Token buckets by key (an address, a player key), sharded so threads rarely meet on a lock.
#pragma once
#include <chrono>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>

namespace ranks {

class RateLimiter {
 public:
  using Clock = std::chrono::steady_clock;
  // `rate` tokens per second, at most `burst` saved; rate 0 lets everything through.
  RateLimiter(double rate, double burst) : rate_(rate), burst_(burst < 1 ? 1 : burst) {}

  // 0 when the request may go ahead, otherwise whole seconds until it may (at least 1).
  int Take(std::string_view key, Clock::time_point now = Clock::now());

 private:
  struct Bucket {
    double tokens;
    Clock::time_point last;
  };
  struct Shard {
    std::mutex mutex;
    std::unordered_map<std::string, Bucket> buckets;
  };
  static constexpr std::size_t kShards = 16;
  static constexpr std::size_t kMaxKeysPerShard = 1 << 16;

  double rate_;
  double burst_;
  Shard shards_[kShards];
};

}  // namespace ranks
