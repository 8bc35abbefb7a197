/*
 * Answers the public ranking calls and the admin paths, and keeps the in-memory index in step with
 * the store. Requests that change nothing are answered on the calling thread from the index or a
 * prebuilt world page. Changes go through Enqueue to WriterLoop, which applies a batch to the
 * store, copies the stored rows into the index and only then runs each callback. index_mutex_
 * guards the index, queue_mutex_ the queue and stopping_, and index_version_ repeats the index's
 * version so that page requests can compare it without a lock. Start must run before requests that
 * write, because it creates the thread that empties the queue.
 */
#include "ranks/service.h"

#include <chrono>

#include "ranks/codec.h"
#include "ranks/http_head.h"
#include "ranks/json.h"
#include "ranks/log.h"

namespace ranks {

using Clock = std::chrono::steady_clock;

// Not an upper limit: WriterLoop takes the whole queue, so a batch can be larger when writes piled
// up during the last commit.
constexpr std::size_t kFullBatch = 256;  // writes in one commit before the writer stops waiting for more

// Filled by one thread in CurrentPage and constant once stored in page_, so any number of requests
// can read it without a lock.
struct Service::Page {
  std::uint64_t version = 0;
  Clock::time_point built;
  // The whole HTTP answer for each "rankIndex" 0..99, head and body {"data":[row k,
  // row k+1, ...]}, written once per refresh so a request builds and copies nothing.
  std::vector<std::string> answers;
  // Lets World hand out the body alone as a suffix of the full answer, without keeping a second
  // copy.
  std::vector<std::size_t> body_at;  // where the body starts in each answer
};

namespace {

HttpResponse Json(int status, std::string body, int rpc = 0) {
  HttpResponse r;
  r.status = status;
  r.body = std::move(body);
  r.rpc = rpc;
  return r;
}

HttpResponse Error(int status, std::string_view code, std::string_view message, int rpc = 0) {
  return Json(status, ErrorBody(code, message), rpc);
}

HttpResponse StoreUnavailable(int rpc) {
  HttpResponse r = Error(503, "store_unavailable", "the ranking store cannot be reached; try again later", rpc);
  r.retry_after = 1;
  return r;
}

HttpResponse TooMany(int seconds, int rpc) {
  HttpResponse r = Error(429, "rate_limited", "too many requests; see Retry-After", rpc);
  r.retry_after = seconds;
  return r;
}

// No early exit on the first differing byte: the time taken does not tell how much matched.
bool SameSecret(std::string_view got, std::string_view want) {
  // Runs over the longer length and reads missing bytes as 0. Since a real zero byte would then
  // match the padding, a difference in length is put into diff beforehand.
  std::size_t n = std::max(got.size(), want.size());
  unsigned diff = got.size() == want.size() ? 0u : 1u;
  for (std::size_t i = 0; i < n; ++i) {
    unsigned char a = i < got.size() ? static_cast<unsigned char>(got[i]) : 0;
    unsigned char b = i < want.size() ? static_cast<unsigned char>(want[i]) : 0;
    diff |= static_cast<unsigned>(a ^ b);
  }
  return diff == 0;
}

// Drops the query: "/ranks/?a=1" gives "/ranks/". The result is a view into target and lives no
// longer than it.
std::string_view PathOf(std::string_view target) {
  auto q = target.find('?');
  return q == std::string_view::npos ? target : target.substr(0, q);
}

}  // namespace

Service::Service(const Config& config, std::unique_ptr<Store> store, std::shared_ptr<const NameTable> names, DeviceKeyer keyer,
                 std::vector<std::string> clearances)
    : config_(config),
      store_(std::move(store)),
      names_(std::move(names)),
      keyer_(std::move(keyer)),
      address_limit_(config.address_rate, config.address_burst),
      device_limit_(config.device_rate, config.device_burst),
      clearances_(std::make_shared<const std::vector<std::string>>(std::move(clearances))),
      index_(config.score_cap) {
  // An empty page instead of null, so CurrentPage can read it without a check; World answers an
  // empty list from it.
  page_.store(std::make_shared<const Page>());
}

Service::~Service() { Stop(); }

void Service::Start() {
  {
    auto t0 = Clock::now();
    std::vector<PlayerState> everyone;
    // Reads the store without index_mutex_. The writer thread does not exist yet, so nothing else
    // here uses the store meanwhile.
    store_->LoadAll([&](const PlayerState& p) { everyone.push_back(p); });
    auto t1 = Clock::now();
    std::unique_lock lock(index_mutex_);
    index_.Load(std::move(everyone));
    index_version_ = index_.version();
    auto ms = [](Clock::duration d) { return std::to_string(std::chrono::duration_cast<std::chrono::milliseconds>(d).count()); };
    log::Write(log::Level::Info, "loaded",
               {{"players", std::to_string(index_.players())}, {"read_ms", ms(t1 - t0)}, {"index_ms", ms(Clock::now() - t1)}});
  }
  writer_ = std::thread([this] { WriterLoop(); });
  // Set last, so Ready stays false until the index is filled and the writer runs.
  started_ = true;
}

void Service::Stop() {
  {
    // The flag changes under the mutex the writer waits with; otherwise it could be set between
    // the writer's check and its sleep, and the notification would be lost. From here on Enqueue
    // refuses new writes.
    std::lock_guard lock(queue_mutex_);
    stopping_ = true;
  }
  queue_cv_.notify_all();
  if (writer_.joinable()) writer_.join();
}

std::size_t Service::players() const {
  std::shared_lock lock(index_mutex_);
  return index_.players();
}

void Service::SetClearances(std::vector<std::string> values) {
  // Built before locking, so the lock covers just a pointer swap. A check in progress keeps the
  // old list alive through its own pointer.
  auto list = std::make_shared<const std::vector<std::string>>(std::move(values));
  std::lock_guard lock(clearance_mutex_);
  clearances_ = std::move(list);
}

bool Service::ClearanceOk(std::string_view value) const {
  std::shared_ptr<const std::vector<std::string>> list;
  {
    std::lock_guard lock(clearance_mutex_);
    list = clearances_;
  }
  bool ok = false;
  // |= does not short-circuit as || would, so every value is compared even after a match. An empty
  // list accepts nothing.
  for (const std::string& want : *list) ok |= SameSecret(value, want);
  return ok;
}

void Service::HandlePublic(const HttpRequest& req, Reply reply) {
  if (PathOf(req.target) != "/ranks/") return reply(Error(404, "not_found", "the ranking service answers at /ranks/"));
  if (req.method != "POST") return reply(Error(405, "method_not_allowed", "use POST"));
  // Charged before the clearance check, so requests with a wrong header use up the address's
  // tokens too, and the body is decoded only for those that pass both. A wrong path or method
  // costs no token.
  if (int wait = address_limit_.Take(req.peer)) return reply(TooMany(wait, 0));
  if (!req.clearance || !ClearanceOk(*req.clearance)) {
    return reply(Error(403, "forbidden", "missing or wrong CLEARANCE header"));
  }
  auto decoded = DecodeRequest(req.body, config_.score_cap);
  if (auto* err = std::get_if<DecodeError>(&decoded)) return reply(Error(400, "bad_request", err->message));
  const Request& r = std::get<Request>(decoded);
  if (r.rpc == Rpc::WorldRankings) return World(r.rank_index, std::move(reply));
  if (r.rpc == Rpc::Login) return Login(r, std::move(reply));
  return Upload(r, std::move(reply));
}

// Takes index_mutex_ itself, so callers must not hold it. The score comes from p but the rank from
// the index as it is now, so the rank may already reflect later writes by others. A player with
// score 0 gets "rankIndex":"-1".
std::string Service::PlayerBody(const PlayerState& p, bool with_identity) const {
  std::int64_t rank;
  {
    std::shared_lock lock(index_mutex_);
    rank = index_.RankOf(p.key);
  }
  std::string out = "{\"data\":{";
  if (with_identity) {
    out += "\"avatarID\":\"" + std::to_string(p.avatar) + "\",\"deviceID\":\"" + p.key.Hex() +
           "\",\"nickName\":" + names_->Json(p.name) + ',';
  }
  out += "\"score\":" + std::to_string(p.score) + ",\"rankIndex\":\"" + std::to_string(rank) + "\"}}";
  return out;
}

void Service::Login(const Request& r, Reply reply) {
  constexpr int kRpc = static_cast<int>(Rpc::Login);
  PlayerKey key = keyer_.Key(r.device_id);
  // The raw key bytes serve as the limiter's key; the length is passed along because the bytes may
  // contain zeros.
  if (int wait = device_limit_.Take(std::string_view(reinterpret_cast<const char*>(key.bytes.data()), key.bytes.size()))) {
    return reply(TooMany(wait, kRpc));
  }
  std::uint16_t name = names_->Row(r.nick_name, key);
  std::optional<PlayerState> known;
  {
    std::shared_lock lock(index_mutex_);
    // Copied while the lock is held: the pointer leads into the index, where the writer may
    // replace or move the entry as soon as the lock is gone.
    if (const PlayerState* p = index_.Find(key)) known = *p;
  }
  if (known && known->banned) return reply(Error(403, "banned", "this device may not take part", kRpc));
  // A repeated log-in with the same avatar and name needs no store write and is answered at once.
  if (known && known->avatar == r.avatar && known->name == name) return reply(Json(200, PlayerBody(*known, true), kRpc));
  StoreOp op{StoreOp::Kind::Profile, key, 0, r.avatar, name};
  // Runs on the writer thread after the commit, or right here with nullptr when the service is
  // stopping. r is not captured, since it may be gone by then.
  Enqueue(op, [this, reply = std::move(reply)](const StoreResult* result) {
    if (!result) return reply(StoreUnavailable(kRpc));
    // Checked again because a ban may have been queued after the look-up above; the result carries
    // the row as stored.
    if (result->state.banned) return reply(Error(403, "banned", "this device may not take part", kRpc));
    reply(Json(200, PlayerBody(result->state, true), kRpc));
  });
}

void Service::Upload(const Request& r, Reply reply) {
  constexpr int kRpc = static_cast<int>(Rpc::UploadMaxScore);
  PlayerKey key = keyer_.Key(r.device_id);
  if (int wait = device_limit_.Take(std::string_view(reinterpret_cast<const char*>(key.bytes.data()), key.bytes.size()))) {
    return reply(TooMany(wait, kRpc));
  }
  std::optional<PlayerState> known;
  {
    std::shared_lock lock(index_mutex_);
    if (const PlayerState* p = index_.Find(key)) known = *p;
  }
  if (known && known->banned) return reply(Error(403, "banned", "this device may not take part", kRpc));
  // Not above the stored best: nothing changes, the answer carries the stored best.
  if (known && r.score <= known->score) return reply(Json(200, PlayerBody(*known, false), kRpc));
  // Avatar 0 and the replacement name matter when the upload creates the player; the embedded
  // store's upsert leaves both alone in an existing row.
  StoreOp op{StoreOp::Kind::Best, key, r.score, 0, names_->Replacement(key)};
  Enqueue(op, [this, reply = std::move(reply)](const StoreResult* result) {
    if (!result) return reply(StoreUnavailable(kRpc));
    if (result->state.banned) return reply(Error(403, "banned", "this device may not take part", kRpc));
    // Answers with the stored best, not the uploaded score. If 700 and 600 are both queued while
    // the index still says 500, both pass the check above, the store keeps 700, and the upload of
    // 600 is answered with 700.
    reply(Json(200, PlayerBody(result->state, false), kRpc));
  });
}

// Returns the current page, rebuilding it first when the index has changed and the page is old
// enough. The request that finds it stale does the building; others go on with the old page
// meanwhile.
std::shared_ptr<const Service::Page> Service::CurrentPage() {
  std::shared_ptr<const Page> page = page_.load();
  auto now = Clock::now();
  if (page->version == index_version_.load()) return page;
  // Limits rebuilding under steady writes: with page_refresh_ms at 200, a page is served for 200
  // ms after its build began, however many changes land.
  if (now - page->built < std::chrono::milliseconds(config_.page_refresh_ms)) return page;
  std::unique_lock build(page_build_mutex_, std::try_to_lock);
  if (!build.owns_lock()) return page;  // another thread is building it; the last one will do
  auto fresh = std::make_shared<Page>();
  fresh->built = now;
  std::vector<PlayerState> top;
  {
    std::shared_lock lock(index_mutex_);
    // Read under the same lock as the rows, so the version describes exactly these rows and any
    // later change makes the page stale.
    fresh->version = index_.version();
    top = index_.Top(0, kWorldRows);
  }
  std::string rows;  // row 0, row 1, ... joined by ','
  std::vector<std::size_t> offsets;  // where each row starts in `rows`
  for (std::size_t i = 0; i < top.size(); ++i) {
    if (i) rows += ',';
    // Taken after the comma, so the text from an offset to the end starts with a row and is a
    // valid list by itself.
    offsets.push_back(rows.size());
    rows += "{\"rankIndex\":\"" + std::to_string(i) + "\",\"avatarID\":\"" + std::to_string(top[i].avatar) +
            "\",\"nickName\":" + names_->Json(top[i].name) + ",\"score\":" + std::to_string(top[i].score) + '}';
  }
  fresh->answers.resize(kWorldRows);
  fresh->body_at.resize(kWorldRows);
  for (std::size_t k = 0; k < fresh->answers.size(); ++k) {
    std::string& answer = fresh->answers[k];
    // Answer k is the tail of rows from row k. With three rows of 60 bytes the offsets are 0, 61
    // and 122 and rows has 182 bytes: k = 1 gives 11 + 182 - 61 = 132, and k = 5 starts at the end
    // and gives 11, an empty list.
    std::size_t from = k < offsets.size() ? offsets[k] : rows.size();
    std::size_t length = 11 + rows.size() - from;  // {"data":[ ... ]}
    answer.reserve(length + 128);
    AppendHead(answer, 200, HttpResponse{}.content_type, length, 0, false);
    fresh->body_at[k] = answer.size();
    answer += "{\"data\":[";
    answer.append(rows, from, std::string::npos);
    answer += "]}";
  }
  // Replaces the pointer atomically; answers still being sent from the old page keep it alive
  // through their keep.
  page_.store(fresh);
  return fresh;
}

void Service::World(int rank_index, Reply reply) {
  auto page = CurrentPage();
  HttpResponse r;
  r.rpc = static_cast<int>(Rpc::WorldRankings);
  auto k = static_cast<std::size_t>(rank_index);
  // False for the empty first page and for an index past the end; a negative one becomes a huge
  // unsigned number and lands there too.
  if (k < page->answers.size()) {
    r.shared_answer = page->answers[k];
    r.shared_body = r.shared_answer.substr(page->body_at[k]);
  } else {
    r.shared_body = "{\"data\":[]}";
  }
  // Moved last because the lines above still read through page. The views stay valid, as only the
  // pointer moves, not the page.
  r.keep = std::move(page);
  reply(std::move(r));
}

void Service::Enqueue(StoreOp op, std::function<void(const StoreResult*)> done) {
  {
    std::lock_guard lock(queue_mutex_);
    if (!stopping_) {
      // Writes are added one at a time under the lock and the writer takes them all at once, so
      // the size passes through 1 and kFullBatch exactly and the equality tests below miss
      // neither.
      queue_.push_back(Pending{op, std::move(done)});
      // The writer waits for the first write, then for a full batch or its gathering time.
      if (queue_.size() == 1 || queue_.size() == kFullBatch) queue_cv_.notify_one();
      return;
    }
  }
  // Reached only when stopping. done was not moved from on this path, and it runs after the lock
  // is released, so answering does not hold up the queue.
  done(nullptr);
}

// results[i] must belong to batch[i]; the caller has compared the sizes. One lock covers the
// batch, so readers see all of it or none, and going in order lets the last write to a key win.
void Service::ApplyResults(std::span<const Pending> batch, const std::vector<StoreResult>& results) {
  std::unique_lock lock(index_mutex_);
  for (std::size_t i = 0; i < batch.size(); ++i) {
    // Not found means that no row is left after the operation, as after a delete, so the index
    // must drop the player too.
    if (results[i].found) index_.Put(results[i].state);
    else index_.Erase(batch[i].op.key);
  }
  index_version_ = index_.version();
}

void Service::Poll() {
  struct Change {
    bool erased;
    PlayerState p;
  };
  std::vector<Change> changes;
  // Collected first, in the store's order, so the index is locked only while they apply.
  store_->PollChanges([&](const PlayerState& p) { changes.push_back({false, p}); },
                      [&](const PlayerKey& k) { changes.push_back({true, PlayerState{k}}); });
  // A poll that brings nothing leaves the index lock alone and the world page current.
  if (changes.empty()) return;
  std::unique_lock lock(index_mutex_);
  for (const Change& c : changes) {
    if (c.erased) index_.Erase(c.p.key);
    else index_.Put(c.p);
  }
  index_version_ = index_.version();
}

// Each round waits for writes or a due time, applies and answers one batch, then polls and pings
// if due. After Start this thread makes all the store calls and index changes, so the two cannot
// get out of order.
void Service::WriterLoop() {
  auto next_ping = Clock::now() + std::chrono::seconds(1);
  auto next_poll = Clock::now() + std::chrono::milliseconds(config_.poll_ms);
  std::vector<Pending> batch;
  const bool shared = store_->Shared();
  for (;;) {
    bool stop;
    {
      std::unique_lock lock(queue_mutex_);
      auto wake = shared ? std::min(next_ping, next_poll) : next_ping;
      queue_cv_.wait_until(lock, wake, [&] { return stopping_ || !queue_.empty(); });
      // A commit costs far more than one write in it: let a few more writes join this one
      // (the answers wait at most commit_wait_us longer; a full batch goes at once).
      if (!queue_.empty() && !stopping_ && config_.commit_wait_us > 0) {
        auto until = Clock::now() + std::chrono::microseconds(config_.commit_wait_us);
        queue_cv_.wait_until(lock, until, [&] { return stopping_ || queue_.size() >= kFullBatch; });
      }
      // batch is empty here, so the queue gets back an empty vector with its old capacity and the
      // lock is held only for the swap.
      batch.swap(queue_);
      stop = stopping_;
    }
    if (!batch.empty()) {
      std::vector<StoreOp> ops;
      ops.reserve(batch.size());
      for (const Pending& p : batch) ops.push_back(p.op);
      std::vector<StoreResult> results;
      bool ok = false;
      try {
        results = store_->Apply(ops);
        // A result count that does not match is treated as a failure, since results are paired
        // with writes by position.
        ok = results.size() == ops.size();
      } catch (const StoreError& e) {
        metrics_.StoreError();
        // exchange returns the previous state, so an outage is logged once when it begins, not for
        // every failed batch.
        if (store_ok_.exchange(false)) log::Write(log::Level::Error, "store_unavailable", {{"error", e.what()}});
      }
      if (ok) {
        metrics_.StoreBatch(ops.size());
        // Must come before the callbacks: PlayerBody looks up the rank in the index, which has to
        // contain this write already.
        ApplyResults(batch, results);
        if (!store_ok_.exchange(true)) log::Write(log::Level::Info, "store_recovered");
        for (std::size_t i = 0; i < batch.size(); ++i) batch[i].done(&results[i]);
        // Comes after the answers, so the store's own upkeep, such as copying its journal, delays
        // none of this batch.
        store_->AfterBatch();
      } else {
        // The batch is one transaction, so its writes fail together.
        for (Pending& p : batch) p.done(nullptr);
      }
      // Needed before the next swap, which would otherwise put these finished writes back into the
      // queue.
      batch.clear();
    }
    auto now = Clock::now();
    if (shared && now >= next_poll) {
      next_poll = now + std::chrono::milliseconds(config_.poll_ms);
      try {
        Poll();
      } catch (const StoreError& e) {
        metrics_.StoreError();
        if (store_ok_.exchange(false)) log::Write(log::Level::Error, "store_unavailable", {{"error", e.what()}});
      }
    }
    if (now >= next_ping) {
      next_ping = now + std::chrono::seconds(1);
      try {
        // Pings only during an outage. Without it a service with no incoming writes would stay not
        // ready, as otherwise only a successful batch sets store_ok_ again.
        if (!store_ok_) {
          store_->Ping();
          store_ok_ = true;
          log::Write(log::Level::Info, "store_recovered");
        }
      } catch (const StoreError&) {
        metrics_.StoreError();
      }
    }
    if (stop) {
      // stop was read under the same lock that emptied the queue, and Enqueue adds nothing once
      // stopping_ is set, so no accepted write is left unanswered at the break.
      std::lock_guard lock(queue_mutex_);
      if (queue_.empty()) break;
    }
  }
}

void Service::HandleAdmin(const HttpRequest& req, Reply reply) {
  std::string_view path = PathOf(req.target);
  // Answers whatever the state of the store, unlike /ready, which fails while loading, draining or
  // without the store.
  if (req.method == "GET" && path == "/health") return reply(Json(200, "{\"status\":\"ok\"}"));
  if (req.method == "GET" && path == "/ready") {
    if (Ready()) return reply(Json(200, "{\"ready\":true}"));
    // The first reason that applies wins: a service still loading says "loading" even if it is
    // draining too.
    const char* why = !started_ ? "loading" : draining_ ? "draining" : "store unavailable";
    return reply(Json(503, std::string("{\"ready\":false,\"reason\":\"") + why + "\"}"));
  }
  if (req.method == "GET" && path == "/metrics") {
    std::size_t players, ranked;
    {
      // Both counts are read under one lock so that they belong to the same moment.
      std::shared_lock lock(index_mutex_);
      players = index_.players();
      ranked = index_.ranked();
    }
    HttpResponse r = Json(200, metrics_.Text(players, ranked, Ready()));
    r.content_type = "text/plain; version=0.0.4";
    return reply(std::move(r));
  }
  for (std::string_view action : {"ban", "unban", "delete"}) {
    if (path == std::string("/admin/") + std::string(action)) {
      if (req.method != "POST") return reply(Error(405, "method_not_allowed", "use POST"));
      return AdminDevice(action, req.body, std::move(reply));
    }
  }
  reply(Error(404, "not_found", "admin paths: /health /ready /metrics /admin/ban /admin/unban /admin/delete"));
}

// Body {"deviceID":"..."} or {"id":"<32 hex digits>"}: the id is what a log-in answers with.
void Service::AdminDevice(std::string_view action, std::string_view body, Reply reply) {
  std::string why;
  auto doc = json::Parse(body, &why, json::Limits{.max_depth = 2});
  if (!doc || !doc->IsObject()) return reply(Error(400, "bad_request", "the body must be a JSON object"));
  PlayerKey key;
  const json::Value* device = doc->Find("deviceID");
  const json::Value* id = doc->Find("id");
  // deviceID wins when both are given; an empty or non-string one falls through to id.
  if (device && device->IsString() && !device->text.empty()) {
    key = keyer_.Key(device->text);
  } else if (!(id && id->IsString() && PlayerKey::FromHex(id->text, &key))) {
    return reply(Error(400, "bad_request", "give \"deviceID\" or \"id\" (32 hex digits)"));
  }
  StoreOp op;
  op.key = key;
  // Used when a ban meets an unknown device: the embedded store then inserts a banned row, which
  // needs a name, so the ban holds before the first log-in.
  op.name = names_->Replacement(key);
  // Anything but "ban" and "unban" becomes a delete; HandleAdmin passes only the three actions.
  op.kind = action == "ban" ? StoreOp::Kind::Ban : action == "unban" ? StoreOp::Kind::Unban : StoreOp::Kind::Delete;
  std::string hex = key.Hex();
  std::string act(action);
  Enqueue(op, [reply = std::move(reply), hex, act](const StoreResult* result) {
    if (!result) return reply(StoreUnavailable(0));
    log::Write(log::Level::Info, "admin_" + act, {{"id", hex}});
    // found tells whether the row exists after the operation: in the embedded store a ban gives
    // true, while a delete, or an unban of an unknown player, gives false.
    reply(Json(200, "{\"id\":\"" + hex + "\",\"found\":" + (result->found ? "true" : "false") + "}"));
  });
}

}  // namespace ranks
