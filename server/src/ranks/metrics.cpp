/*
 * Counts requests, latencies and refusals in atomics and renders them as Prometheus text. Updates
 * are relaxed and independent of one another, so Text takes no consistent snapshot: a request may
 * already show in requests_ but not yet in latency_.
 */
#include "ranks/metrics.h"

#include <cstring>

namespace ranks {

void Metrics::Request(int rpc, int status, std::uint64_t micros) {
  // An rpc not found in kRpcs is counted in slot 0. The status search stops before the last slot,
  // which is reserved for the rest.
  std::size_t r = 0, s = kStatuses.size() - 1;  // unknown statuses count as "other"
  for (std::size_t i = 0; i < kRpcs.size(); ++i) {
    if (kRpcs[i] == rpc) r = i;
  }
  for (std::size_t i = 0; i + 1 < kStatuses.size(); ++i) {
    if (kStatuses[i] == status) s = i;
  }
  requests_[r][s].fetch_add(1, std::memory_order_relaxed);
  // Bounds are inclusive and must ascend. A time above all of them ends at index
  // kBucketsMicros.size(), so latency_ needs one slot more than there are bounds.
  std::size_t b = 0;
  while (b < kBucketsMicros.size() && micros > kBucketsMicros[b]) ++b;
  latency_[b].fetch_add(1, std::memory_order_relaxed);
  latency_sum_micros_.fetch_add(micros, std::memory_order_relaxed);
}

void Metrics::Refused(const char* why) {
  if (std::strcmp(why, "timeout") == 0) timeouts_.fetch_add(1, std::memory_order_relaxed);
  else if (std::strcmp(why, "too_many") == 0) too_many_.fetch_add(1, std::memory_order_relaxed);
  else too_large_.fetch_add(1, std::memory_order_relaxed);
}

std::string Metrics::Text(std::size_t players, std::size_t ranked, bool ready) const {
  std::string out;
  auto line = [&out](const std::string& name, std::uint64_t v) { out += name + ' ' + std::to_string(v) + '\n'; };
  out += "# TYPE ranks_requests_total counter\n";
  for (std::size_t r = 0; r < kRpcs.size(); ++r) {
    for (std::size_t s = 0; s < kStatuses.size(); ++s) {
      std::uint64_t v = requests_[r][s].load(std::memory_order_relaxed);
      // Combinations with no requests are left out of the output.
      if (v == 0) continue;
      std::string rpc = kRpcs[r] ? std::to_string(kRpcs[r]) : "none";
      std::string code = kStatuses[s] ? std::to_string(kStatuses[s]) : "other";
      line("ranks_requests_total{rpc=\"" + rpc + "\",code=\"" + code + "\"}", v);
    }
  }
  out += "# TYPE ranks_request_seconds histogram\n";
  std::uint64_t cumulative = 0;
  for (std::size_t b = 0; b <= kBucketsMicros.size(); ++b) {
    // Slots hold separate counts, but the format wants running totals: 3, 2 and 1 are printed as
    // 3, 5 and 6.
    cumulative += latency_[b].load(std::memory_order_relaxed);
    std::string le = b < kBucketsMicros.size() ? std::to_string(static_cast<double>(kBucketsMicros[b]) / 1e6) : "+Inf";
    line("ranks_request_seconds_bucket{le=\"" + le + "\"}", cumulative);
  }
  out += "ranks_request_seconds_sum " +
         std::to_string(static_cast<double>(latency_sum_micros_.load(std::memory_order_relaxed)) / 1e6) + '\n';
  // Reuses the running total instead of reading again, so the count equals the +Inf bucket even
  // while requests arrive.
  line("ranks_request_seconds_count", cumulative);
  line("ranks_store_errors_total", store_errors_.load(std::memory_order_relaxed));
  line("ranks_store_batches_total", store_batches_.load(std::memory_order_relaxed));
  line("ranks_store_ops_total", store_ops_.load(std::memory_order_relaxed));
  line("ranks_refused_total{reason=\"timeout\"}", timeouts_.load(std::memory_order_relaxed));
  line("ranks_refused_total{reason=\"too_many_connections\"}", too_many_.load(std::memory_order_relaxed));
  line("ranks_refused_total{reason=\"too_large\"}", too_large_.load(std::memory_order_relaxed));
  line("ranks_connections", static_cast<std::uint64_t>(connections_.load(std::memory_order_relaxed)));
  line("ranks_players", players);
  line("ranks_ranked_players", ranked);
  line("ranks_ready", ready ? 1 : 0);
  return out;
}

}  // namespace ranks
