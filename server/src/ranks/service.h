// The ranking service without its transport: checks and answers requests, keeps the index,
// and writes through one writer thread that batches whatever has queued into one store
// transaction. A request that changes something is answered only after its transaction
// has committed, so an answer of 200 means the best is kept.
#pragma once
#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <shared_mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "ranks/codec.h"
#include "ranks/config.h"
#include "ranks/device_key.h"
#include "ranks/metrics.h"
#include "ranks/names.h"
#include "ranks/rank_index.h"
#include "ranks/rate_limit.h"
#include "ranks/store.h"

namespace ranks {

struct HttpRequest {
  std::string_view method;
  std::string_view target;
  std::optional<std::string_view> clearance;  // the "CLEARANCE" header
  std::string_view body;
  std::string_view peer;  // the remote address
};

struct HttpResponse {
  int status = 200;
  std::string body;
  // A body shared by many answers (the world page), sent instead of `body`: `shared_body`
  // points into what `keep` holds, which lives until the answer is written.
  std::shared_ptr<const void> keep;
  std::string_view shared_body;
  // When not empty: the whole answer ready to send on a connection that stays open (the
  // head AppendHead writes for this status and type, then `shared_body`), also held by `keep`.
  std::string_view shared_answer;
  std::string_view content_type = "application/json";  // a literal
  int retry_after = 0;  // seconds for a Retry-After header; 0: none
  int rpc = 0;          // for metrics: the call answered, 0 when none was read
};

// Called once per request, from an I/O thread or the writer thread.
using Reply = std::function<void(HttpResponse&&)>;

class Service {
 public:
  Service(const Config& config, std::unique_ptr<Store> store, std::shared_ptr<const NameTable> names, DeviceKeyer keyer,
          std::vector<std::string> clearances);
  ~Service();

  // Loads every player into the index and starts the writer. Throws StoreError.
  void Start();
  // Lets queued writes finish, then stops the writer. Safe to call twice.
  void Stop();

  void HandlePublic(const HttpRequest& request, Reply reply);
  void HandleAdmin(const HttpRequest& request, Reply reply);

  void SetClearances(std::vector<std::string> values);
  void SetDraining() { draining_ = true; }
  bool draining() const { return draining_; }
  // Loaded, the store answering, not draining.
  bool Ready() const { return started_ && store_ok_ && !draining_; }
  Metrics& metrics() { return metrics_; }
  std::size_t players() const;

 private:
  struct Page;
  struct Pending {
    StoreOp op;
    std::function<void(const StoreResult*)> done;  // nullptr when the store failed
  };

  bool ClearanceOk(std::string_view value) const;
  void Login(const Request& r, Reply reply);
  void Upload(const Request& r, Reply reply);
  void World(int rank_index, Reply reply);
  void Enqueue(StoreOp op, std::function<void(const StoreResult*)> done);
  void WriterLoop();
  void ApplyResults(std::span<const Pending> batch, const std::vector<StoreResult>& results);
  void Poll();
  std::shared_ptr<const Page> CurrentPage();
  std::string PlayerBody(const PlayerState& p, bool with_identity) const;
  void AdminDevice(std::string_view action, std::string_view body, Reply reply);

  Config config_;
  std::unique_ptr<Store> store_;
  std::shared_ptr<const NameTable> names_;
  DeviceKeyer keyer_;
  Metrics metrics_;
  RateLimiter address_limit_;
  RateLimiter device_limit_;

  mutable std::mutex clearance_mutex_;
  std::shared_ptr<const std::vector<std::string>> clearances_;

  mutable std::shared_mutex index_mutex_;
  RankIndex index_;
  std::atomic<std::uint64_t> index_version_{0};

  std::atomic<std::shared_ptr<const Page>> page_;
  std::mutex page_build_mutex_;

  std::mutex queue_mutex_;
  std::condition_variable queue_cv_;
  std::vector<Pending> queue_;
  bool stopping_ = false;
  std::thread writer_;

  std::atomic<bool> started_{false};
  std::atomic<bool> store_ok_{true};
  std::atomic<bool> draining_{false};
};

}  // namespace ranks
