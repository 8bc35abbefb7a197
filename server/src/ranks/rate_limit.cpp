#include "ranks/rate_limit.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace ranks {

int RateLimiter::Take(std::string_view key, Clock::time_point now) {
  if (rate_ <= 0) return 0;
  Shard& shard = shards_[std::hash<std::string_view>{}(key) % kShards];
  std::lock_guard lock(shard.mutex);
  if (shard.buckets.size() >= kMaxKeysPerShard) {
    // Forget buckets that have filled up again: they hold nothing a new bucket would not.
    std::erase_if(shard.buckets, [&](const auto& kv) {
      double secs = std::chrono::duration<double>(now - kv.second.last).count();
      return kv.second.tokens + secs * rate_ >= burst_;
    });
    // Still full: a flood of distinct keys. Forgetting them all lets one burst each through
    // but keeps memory bounded.
    if (shard.buckets.size() >= kMaxKeysPerShard) shard.buckets.clear();
  }
  auto [it, fresh] = shard.buckets.try_emplace(std::string(key), Bucket{burst_, now});
  Bucket& b = it->second;
  if (!fresh) {
    double secs = std::chrono::duration<double>(now - b.last).count();
    b.tokens = std::min(burst_, b.tokens + secs * rate_);
    b.last = now;
  }
  if (b.tokens >= 1) {
    b.tokens -= 1;
    return 0;
  }
  return std::max(1, static_cast<int>(std::ceil((1 - b.tokens) / rate_)));
}

}  // namespace ranks
