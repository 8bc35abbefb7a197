// A small HTTP/1.1 load generator for the ranking server, on loopback, with keep-alive
// connections spread over a few threads (one epoll loop each).
//
//   ranks_load --port P --kind world|upload|health [--conns N] [--threads T] [--secs S]
//              [--rate R] [--warmup S] [--node NAME] [--clearance VALUE]
//   ranks_load --wait-ready ADMIN_PORT_FILE --since EPOCH_SECONDS [--limit S]
//
// Without --rate it runs closed: every connection sends its next request as soon as the
// answer to the last one is in, which finds the most the server can do. With --rate R it
// runs open: R requests a second are scheduled by the clock, evenly over the connections,
// whatever the server does. A request that comes due while its connection still waits for
// an answer queues behind it, and every latency is measured from the time the request was
// due, not from when it could be sent, so a stalled server shows in the figures instead of
// quietly slowing the load (requests still unanswered at the end count with the time they
// have waited so far).
//
// Prints one line of key=value pairs: rps p50_ms p99_ms p999_ms max_ms non200 errors, and in
// open runs also sent_late_p99_ms (how late this generator itself was in sending).
//
// --wait-ready polls the admin port file and then GET /ready every millisecond and prints
// ready_ms: the time from EPOCH_SECONDS (the wall clock when the server was started, e.g.
// bash's $EPOCHREALTIME taken just before the exec) to the first 200 answer.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/epoll.h>
#include <sys/socket.h>
#include <sys/timerfd.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <ctime>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using Nanos = std::int64_t;

Nanos Now() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<Nanos>(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec;
}

struct Options {
  int port = 0;
  std::string kind = "world";
  int conns = 64;
  int threads = 4;
  double secs = 5;
  double warmup = 0.5;
  double rate = 0;  // 0: closed
  std::string node = "a";
  std::string clearance = "XQ_RV_PLOT";
};

struct Conn {
  int fd = -1;
  bool busy = false;        // a request is out, its answer not complete
  Nanos due = 0;            // when the request out was due (open) or sent (closed)
  std::deque<Nanos> queue;  // requests due while busy (open runs)
  std::string in;
  std::uint64_t counter = 0;
  int id = 0;
};

struct Stats {
  std::vector<Nanos> latencies;
  std::vector<Nanos> late;  // open runs: send time minus due time, for requests sent at once
  std::uint64_t done = 0, non200 = 0, errors = 0;
};

int Connect(int port) {
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  if (fd < 0) return -1;
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(static_cast<std::uint16_t>(port));
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
    close(fd);
    return -1;
  }
  int one = 1;
  setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
  return fd;
}

class Worker {
 public:
  Worker(const Options& o, int index, int conns, double rate) : o_(o), index_(index), rate_(rate) {
    conns_.resize(static_cast<std::size_t>(conns));
    prefix_ = "bench-" + o.node + "-" + std::to_string(index) + "-" + std::to_string(std::time(nullptr));
  }

  bool Open() {
    epoll_ = epoll_create1(0);
    timer_ = timerfd_create(CLOCK_MONOTONIC, 0);
    epoll_event ev{};
    ev.events = EPOLLIN;
    ev.data.u64 = ~0ull;
    epoll_ctl(epoll_, EPOLL_CTL_ADD, timer_, &ev);
    for (std::size_t i = 0; i < conns_.size(); ++i) {
      conns_[i].id = static_cast<int>(i);
      if (!Reconnect(conns_[i])) return false;
    }
    return true;
  }

  // Runs from `start` (monotonic) until `end`; records what is due from `record_from` on.
  void Run(Nanos start, Nanos record_from, Nanos end) {
    record_from_ = record_from;
    Nanos interval = rate_ > 0 ? static_cast<Nanos>(1e9 / rate_) : 0;
    Nanos next_due = start;
    std::size_t next_conn = 0;
    if (rate_ <= 0) {
      for (Conn& c : conns_) Send(c, Now());
    }
    std::vector<epoll_event> events(conns_.size() + 1);
    for (;;) {
      Nanos now = Now();
      if (now >= end) break;
      if (rate_ > 0) {
        while (next_due <= now && next_due < end) {
          Conn& c = conns_[next_conn];
          next_conn = (next_conn + 1) % conns_.size();
          if (c.busy) {
            c.queue.push_back(next_due);
          } else {
            Nanos sent = Now();
            if (next_due >= record_from_) stats_.late.push_back(sent - next_due);
            Send(c, next_due);
          }
          next_due += interval;
        }
        ArmTimer(std::min(next_due, end));
      } else {
        ArmTimer(end);
      }
      int n = epoll_wait(epoll_, events.data(), static_cast<int>(events.size()), 1000);
      for (int i = 0; i < n; ++i) {
        if (events[i].data.u64 == ~0ull) {
          std::uint64_t expirations;
          [[maybe_unused]] auto r = read(timer_, &expirations, sizeof expirations);
          continue;
        }
        OnReadable(conns_[events[i].data.u64]);
      }
    }
    // Let the answers still out arrive for a moment; what stays unanswered counts as waited so far.
    Nanos grace = Now() + 1'000'000'000;
    ArmTimer(grace);
    while (Now() < grace && Outstanding()) {
      int n = epoll_wait(epoll_, events.data(), static_cast<int>(events.size()), 100);
      for (int i = 0; i < n; ++i) {
        if (events[i].data.u64 == ~0ull) {
          std::uint64_t expirations;
          [[maybe_unused]] auto r = read(timer_, &expirations, sizeof expirations);
          continue;
        }
        OnReadable(conns_[events[i].data.u64], /*more=*/false);
      }
    }
    Nanos last = Now();
    for (Conn& c : conns_) {
      if (c.busy && c.due >= record_from_) stats_.latencies.push_back(last - c.due);
      for (Nanos d : c.queue) {
        if (d >= record_from_) stats_.latencies.push_back(last - d);
      }
    }
    for (Conn& c : conns_) close(c.fd);
    close(timer_);
    close(epoll_);
  }

  Stats& stats() { return stats_; }

 private:
  bool Outstanding() const {
    for (const Conn& c : conns_) {
      if (c.busy) return true;
    }
    return false;
  }

  void ArmTimer(Nanos at) {
    itimerspec deadline{};
    deadline.it_value.tv_sec = at / 1'000'000'000;
    deadline.it_value.tv_nsec = at % 1'000'000'000;
    timerfd_settime(timer_, TFD_TIMER_ABSTIME, &deadline, nullptr);
  }

  bool Reconnect(Conn& c) {
    if (c.fd >= 0) close(c.fd);
    c.fd = Connect(o_.port);
    if (c.fd < 0) return false;
    epoll_event ev{};
    ev.events = EPOLLIN;
    ev.data.u64 = static_cast<std::uint64_t>(c.id);
    epoll_ctl(epoll_, EPOLL_CTL_ADD, c.fd, &ev);
    c.in.clear();
    return true;
  }

  void BuildRequest(Conn& c) {
    out_.clear();
    if (o_.kind == "health") {
      out_ = "GET /health HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
      return;
    }
    std::string body;
    if (o_.kind == "upload") {
      ++c.counter;
      body = "{\"data\":{\"rpc\":201,\"deviceID\":\"" + prefix_ + "-" + std::to_string(c.id) + "-" +
             std::to_string(c.counter) + "\",\"score\":\"" + std::to_string(c.counter % 100000 + 1) + "\"}}";
    } else {
      body = "{\"data\":{\"rpc\":301,\"rankIndex\":0}}";
    }
    out_ = "POST /ranks/ HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\nCLEARANCE: " + o_.clearance +
           "\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
  }

  void Send(Conn& c, Nanos due) {
    BuildRequest(c);
    c.busy = true;
    c.due = due;
    std::size_t off = 0;
    while (off < out_.size()) {
      ssize_t n = send(c.fd, out_.data() + off, out_.size() - off, MSG_NOSIGNAL);
      if (n <= 0) {
        if (n < 0 && errno == EINTR) continue;
        Fail(c);
        return;
      }
      off += static_cast<std::size_t>(n);
    }
  }

  void Fail(Conn& c) {
    ++stats_.errors;
    c.busy = false;
    if (!Reconnect(c)) {
      std::fprintf(stderr, "ranks_load: cannot reconnect\n");
      std::exit(1);
    }
  }

  void OnReadable(Conn& c, bool more = true) {
    char buf[65536];
    ssize_t n = recv(c.fd, buf, sizeof buf, 0);
    if (n <= 0) {
      if (n < 0 && (errno == EAGAIN || errno == EINTR)) return;
      return Fail(c);
    }
    c.in.append(buf, static_cast<std::size_t>(n));
    for (;;) {
      auto head_end = c.in.find("\r\n\r\n");
      if (head_end == std::string::npos) return;
      std::size_t length = 0;
      for (std::size_t line = c.in.find("\r\n") + 2; line < head_end;) {
        std::size_t eol = c.in.find("\r\n", line);
        if (eol - line > 15 && strncasecmp(c.in.data() + line, "content-length:", 15) == 0) {
          length = std::strtoul(c.in.c_str() + line + 15, nullptr, 10);
        }
        line = eol + 2;
      }
      std::size_t total = head_end + 4 + length;
      if (c.in.size() < total) return;
      bool ok = c.in.compare(0, 12, "HTTP/1.1 200") == 0;
      c.in.erase(0, total);
      if (!c.busy) continue;  // not ours to count
      Nanos now = Now();
      if (c.due >= record_from_) {
        stats_.latencies.push_back(now - c.due);
        ++stats_.done;
        if (!ok) ++stats_.non200;
      }
      c.busy = false;
      if (!more) continue;
      if (rate_ <= 0) {
        Send(c, now);
      } else if (!c.queue.empty()) {
        Nanos due = c.queue.front();
        c.queue.pop_front();
        Send(c, due);
      }
    }
  }

  const Options& o_;
  int index_;
  double rate_;
  std::vector<Conn> conns_;
  std::string prefix_;
  std::string out_;
  int epoll_ = -1, timer_ = -1;
  Nanos record_from_ = 0;
  Stats stats_;
};

double Ms(Nanos n) { return static_cast<double>(n) / 1e6; }

Nanos Quantile(std::vector<Nanos>& v, double q) {
  if (v.empty()) return 0;
  auto k = static_cast<std::size_t>(q * static_cast<double>(v.size() - 1));
  std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(k), v.end());
  return v[k];
}

int Load(const Options& o) {
  int threads = std::max(1, std::min(o.threads, o.conns));
  std::vector<std::unique_ptr<Worker>> workers;
  for (int t = 0; t < threads; ++t) {
    int conns = o.conns / threads + (t < o.conns % threads ? 1 : 0);
    double rate = o.rate * conns / o.conns;
    workers.push_back(std::make_unique<Worker>(o, t, conns, rate));
    if (!workers.back()->Open()) {
      std::fprintf(stderr, "ranks_load: cannot connect to 127.0.0.1:%d\n", o.port);
      return 1;
    }
  }
  Nanos start = Now() + 20'000'000;
  Nanos record_from = start + static_cast<Nanos>(o.warmup * 1e9);
  Nanos end = record_from + static_cast<Nanos>(o.secs * 1e9);
  std::vector<std::thread> running;
  for (int t = 0; t < threads; ++t) {
    // Each thread starts a little later than the one before, so their sends interleave.
    Nanos offset = o.rate > 0 ? static_cast<Nanos>(1e9 / o.rate * t) : 0;
    running.emplace_back([&, t, offset] { workers[static_cast<std::size_t>(t)]->Run(start + offset, record_from, end); });
  }
  for (auto& t : running) t.join();
  Stats all;
  for (auto& w : workers) {
    Stats& s = w->stats();
    all.latencies.insert(all.latencies.end(), s.latencies.begin(), s.latencies.end());
    all.late.insert(all.late.end(), s.late.begin(), s.late.end());
    all.done += s.done;
    all.non200 += s.non200;
    all.errors += s.errors;
  }
  Nanos worst = all.latencies.empty() ? 0 : *std::max_element(all.latencies.begin(), all.latencies.end());
  double p50 = Ms(Quantile(all.latencies, 0.50));
  double p99 = Ms(Quantile(all.latencies, 0.99));
  double p999 = Ms(Quantile(all.latencies, 0.999));
  std::printf("rps=%.0f p50_ms=%.3f p99_ms=%.3f p999_ms=%.3f max_ms=%.3f non200=%llu errors=%llu",
              static_cast<double>(all.done) / o.secs, p50, p99, p999, Ms(worst),
              static_cast<unsigned long long>(all.non200), static_cast<unsigned long long>(all.errors));
  if (o.rate > 0) std::printf(" sent_late_p99_ms=%.3f", Ms(Quantile(all.late, 0.99)));
  std::printf("\n");
  return 0;
}

// Seconds since the epoch on the wall clock, comparable with bash's $EPOCHREALTIME.
double WallSeconds() {
  timespec ts;
  clock_gettime(CLOCK_REALTIME, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

bool ReadyAnswer(int port) {
  int fd = Connect(port);
  if (fd < 0) return false;
  const char req[] = "GET /ready HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n";
  if (send(fd, req, sizeof req - 1, MSG_NOSIGNAL) != static_cast<ssize_t>(sizeof req - 1)) {
    close(fd);
    return false;
  }
  char buf[512];
  std::size_t got = 0;
  while (got < 12) {
    ssize_t n = recv(fd, buf + got, sizeof buf - got, 0);
    if (n <= 0) break;
    got += static_cast<std::size_t>(n);
  }
  close(fd);
  return got >= 12 && std::memcmp(buf, "HTTP/1.1 200", 12) == 0;
}

int WaitReady(const std::string& port_file, double since, double limit) {
  double deadline = WallSeconds() + limit;
  int port = 0;
  while (WallSeconds() < deadline) {
    if (port == 0) {
      std::ifstream in(port_file);
      if (!(in >> port)) port = 0;
    }
    if (port != 0 && ReadyAnswer(port)) {
      std::printf("ready_ms=%.0f\n", (WallSeconds() - since) * 1e3);
      return 0;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  std::printf("ready_ms=never\n");
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  std::string wait_file;
  double since = 0, limit = 30;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    auto value = [&]() -> std::string {
      if (i + 1 >= argc) {
        std::fprintf(stderr, "ranks_load: %s needs a value\n", a.c_str());
        std::exit(2);
      }
      return argv[++i];
    };
    if (a == "--port") o.port = std::atoi(value().c_str());
    else if (a == "--kind") o.kind = value();
    else if (a == "--conns") o.conns = std::atoi(value().c_str());
    else if (a == "--threads") o.threads = std::atoi(value().c_str());
    else if (a == "--secs") o.secs = std::atof(value().c_str());
    else if (a == "--warmup") o.warmup = std::atof(value().c_str());
    else if (a == "--rate") o.rate = std::atof(value().c_str());
    else if (a == "--node") o.node = value();
    else if (a == "--clearance") o.clearance = value();
    else if (a == "--wait-ready") wait_file = value();
    else if (a == "--since") since = std::atof(value().c_str());
    else if (a == "--limit") limit = std::atof(value().c_str());
    else {
      std::fprintf(stderr, "ranks_load: unknown option %s\n", a.c_str());
      return 2;
    }
  }
  if (!wait_file.empty()) return WaitReady(wait_file, since, limit);
  if (o.port <= 0 || o.conns <= 0 || o.secs <= 0 || (o.kind != "world" && o.kind != "upload" && o.kind != "health")) {
    std::fprintf(stderr, "usage: ranks_load --port P --kind world|upload|health [--conns N] [--threads T] [--secs S] [--rate R]\n");
    return 2;
  }
  return Load(o);
}
