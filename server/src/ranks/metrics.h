// Counters for the admin listener's /metrics, in the Prometheus text format.
#pragma once
#include <array>
#include <atomic>
#include <cstdint>
#include <string>

namespace ranks {

class Metrics {
 public:
  // One answered public request: its rpc (101, 201, 301, or 0 when none was read), status
  // and time from the end of its header to its answer.
  void Request(int rpc, int status, std::uint64_t micros);
  void StoreError() { store_errors_.fetch_add(1, std::memory_order_relaxed); }
  void StoreBatch(std::size_t ops) {
    store_batches_.fetch_add(1, std::memory_order_relaxed);
    store_ops_.fetch_add(ops, std::memory_order_relaxed);
  }
  void Connections(int delta) { connections_.fetch_add(delta, std::memory_order_relaxed); }
  void Refused(const char* why);  // connection-level refusals: "timeout", "too_many", "too_large"

  std::string Text(std::size_t players, std::size_t ranked, bool ready) const;

 private:
  static constexpr std::array<int, 4> kRpcs = {0, 101, 201, 301};
  static constexpr std::array<int, 12> kStatuses = {200, 400, 403, 404, 405, 408, 413, 429, 431, 500, 503, 0};
  static constexpr std::array<std::uint64_t, 10> kBucketsMicros = {100, 250, 500, 1000, 2000, 5000, 10000, 50000, 100000, 1000000};

  std::atomic<std::uint64_t> requests_[kRpcs.size()][kStatuses.size()] = {};
  std::atomic<std::uint64_t> latency_[kBucketsMicros.size() + 1] = {};
  std::atomic<std::uint64_t> latency_sum_micros_{0};
  std::atomic<std::uint64_t> store_errors_{0}, store_batches_{0}, store_ops_{0};
  std::atomic<std::uint64_t> timeouts_{0}, too_many_{0}, too_large_{0};
  std::atomic<std::int64_t> connections_{0};
};

}  // namespace ranks
