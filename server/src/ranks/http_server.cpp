#include "ranks/http_server.h"

#include <boost/asio/dispatch.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/signal_set.hpp>
#include <boost/asio/basic_waitable_timer.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <algorithm>
#include <array>
#include <chrono>
#include <fstream>
#include <thread>

#include "ranks/codec.h"
#include "ranks/http_head.h"
#include "ranks/log.h"

namespace ranks {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;
using Clock = std::chrono::steady_clock;

namespace {

using Executor = asio::io_context::executor_type;
using Socket = asio::basic_stream_socket<tcp, Executor>;
using Timer = asio::basic_waitable_timer<Clock, asio::wait_traits<Clock>, Executor>;

struct Shared {
  const Config& config;
  Service& service;
  std::atomic<int> connections{0};
  std::atomic<int> in_flight{0};
};

class Session;

// What of a request the service reads (method, target, the CLEARANCE field, the body),
// kept in strings the connection reuses, so a request allocates nothing once the first
// has sized them. Beast's parser still reads the message and enforces the header and body
// limits; only the general field container is left out.
struct RequestParts {
  std::string method, target, clearance, body;
  bool has_clearance = false;
};

class RequestReader : public http::basic_parser<true> {
 public:
  explicit RequestReader(RequestParts& parts) : parts_(parts) {
    parts_.method.clear();
    parts_.target.clear();
    parts_.clearance.clear();
    parts_.body.clear();
    parts_.has_clearance = false;
  }

 private:
  void on_request_impl(http::verb, beast::string_view method, beast::string_view target, int, beast::error_code&) override {
    parts_.method.assign(method.data(), method.size());
    parts_.target.assign(target.data(), target.size());
  }
  void on_response_impl(int, beast::string_view, int, beast::error_code& ec) override { ec = http::error::bad_version; }
  void on_field_impl(http::field, beast::string_view name, beast::string_view value, beast::error_code&) override {
    // The first CLEARANCE counts, as with any field read once.
    if (!parts_.has_clearance && beast::iequals(name, "CLEARANCE")) {
      parts_.clearance.assign(value.data(), value.size());
      parts_.has_clearance = true;
    }
  }
  void on_header_impl(beast::error_code&) override {}
  void on_body_init_impl(const boost::optional<std::uint64_t>& length, beast::error_code&) override {
    if (length) parts_.body.reserve(static_cast<std::size_t>(*length));
  }
  std::size_t on_body_impl(beast::string_view body, beast::error_code&) override {
    parts_.body.append(body.data(), body.size());
    return body.size();
  }
  void on_chunk_header_impl(std::uint64_t, beast::string_view, beast::error_code&) override {}
  std::size_t on_chunk_body_impl(std::uint64_t, beast::string_view body, beast::error_code&) override {
    parts_.body.append(body.data(), body.size());
    return body.size();
  }
  void on_finish_impl(beast::error_code&) override {}

  RequestParts& parts_;
};

// The time-outs of one I/O thread's connections. Each connection keeps the time by which
// its current step (header, body, answer, closing) must be done; one timer looks at all of
// them a few times a second, so arming a time-out is one store, not a timer operation per
// request. Only its own thread touches it.
class Deadlines {
 public:
  Deadlines(asio::io_context& ioc, Clock::duration tick) : timer_(ioc.get_executor()), tick_(tick) {}
  void Add(std::weak_ptr<Session> session) { sessions_.push_back(std::move(session)); }
  void Start() { Arm(); }

 private:
  void Arm() {
    timer_.expires_after(tick_);
    timer_.async_wait([this](beast::error_code ec) {
      if (ec) return;
      Sweep();
      Arm();
    });
  }
  void Sweep();

  Timer timer_;
  Clock::duration tick_;
  std::vector<std::weak_ptr<Session>> sessions_;
};

class Session : public std::enable_shared_from_this<Session> {
 public:
  Session(Socket socket, Shared& shared, Deadlines& deadlines, bool admin)
      : socket_(std::move(socket)), shared_(shared), deadlines_(deadlines), admin_(admin) {
    beast::error_code ec;
    auto ep = socket_.remote_endpoint(ec);
    if (!ec) peer_ = ep.address().to_string();
    // Answers are first written at once, without waiting on the reactor; only what does
    // not fit into the socket goes the asynchronous way.
    socket_.non_blocking(true, ec);
    buffer_.max_size(shared_.config.max_header_bytes + shared_.config.max_body_bytes + 4096);
    shared_.connections.fetch_add(1);
    shared_.service.metrics().Connections(1);
  }
  ~Session() {
    shared_.connections.fetch_sub(1);
    shared_.service.metrics().Connections(-1);
  }

  // On the connection's own thread.
  void Start() {
    deadlines_.Add(weak_from_this());
    ReadRequest();
  }

  // The current step is over time: closing the socket ends the operation waiting on it,
  // whose handler sees `expired_`.
  void ExpireIfDue(Clock::time_point now) {
    if (now < deadline_) return;
    deadline_ = Clock::time_point::max();
    expired_ = true;
    beast::error_code ec;
    socket_.close(ec);
  }

 private:
  enum class Step { Header, Body, Handling, Answer, Closing };

  void SetStep(Step step, Clock::time_point now) {
    step_ = step;
    switch (step) {
      case Step::Header: deadline_ = now + std::chrono::milliseconds(shared_.config.header_timeout_ms); break;
      case Step::Body:
      case Step::Answer: deadline_ = now + std::chrono::milliseconds(shared_.config.body_timeout_ms); break;
      case Step::Handling: deadline_ = Clock::time_point::max(); break;
      case Step::Closing: deadline_ = now + std::chrono::seconds(1); break;
    }
  }

  void ReadRequest() {
    parser_.emplace(parts_);
    parser_->header_limit(static_cast<std::uint32_t>(shared_.config.max_header_bytes));
    parser_->body_limit(shared_.config.max_body_bytes);
    parser_->eager(true);
    SetStep(Step::Header, Clock::now());
    Parse();
  }

  // Feeds what is buffered to the parser; reads more when it needs more.
  void Parse() {
    beast::error_code ec;
    while (!parser_->is_done() && buffer_.size() > 0) {
      std::size_t used = parser_->put(buffer_.data(), ec);
      buffer_.consume(used);
      if (ec == http::error::need_more) {
        ec = {};
        break;
      }
      if (ec || used == 0) break;
    }
    if (ec == http::error::header_limit) return Refuse(431, "header_too_large", "request header above the limit");
    if (ec == http::error::body_limit) return Refuse(413, "body_too_large", "request body above the limit");
    if (ec) return Close();
    if (parser_->is_done()) return OnRequest();
    if (step_ == Step::Header && parser_->is_header_done()) SetStep(Step::Body, Clock::now());
    std::size_t want = ReadRoom();
    if (want == 0) return Refuse(431, "header_too_large", "request header above the limit");
    socket_.async_read_some(buffer_.prepare(want), [self = shared_from_this()](beast::error_code e, std::size_t n) {
      self->OnRead(e, n);
    });
  }

  // How much one read asks for: what the buffer holds spare, at least 2 KiB, within its limit.
  std::size_t ReadRoom() const {
    std::size_t room = buffer_.max_size() - buffer_.size();
    return std::min(room, std::max<std::size_t>(2048, buffer_.capacity() - buffer_.size()));
  }

  void OnRead(beast::error_code ec, std::size_t n) {
    if (expired_) {
      // An idle keep-alive connection closing is no refusal; a request that stalled is.
      if (step_ == Step::Body || parser_->got_some() || buffer_.size() > 0) shared_.service.metrics().Refused("timeout");
      return Close();
    }
    if (ec) return Close();
    buffer_.commit(n);
    Parse();
  }

  void OnRequest() {
    SetStep(Step::Handling, {});
    started_ = Clock::now();
    shared_.in_flight.fetch_add(1);
    HttpRequest req;
    req.method = parts_.method;
    req.target = parts_.target;
    if (parts_.has_clearance) req.clearance = std::string_view(parts_.clearance);
    req.body = parts_.body;
    req.peer = peer_;
    keep_alive_ = parser_->keep_alive();
    auto self = shared_from_this();
    Reply reply = [self](HttpResponse&& r) {
      asio::dispatch(self->socket_.get_executor(), [self, r = std::move(r)]() mutable { self->Write(std::move(r)); });
    };
    // An answer given at once is written before the service returns; the next request is
    // read only after that, when nothing of this one's is in use any more.
    handling_ = true;
    if (admin_) shared_.service.HandleAdmin(req, std::move(reply));
    else shared_.service.HandlePublic(req, std::move(reply));
    handling_ = false;
    if (answered_) {
      answered_ = false;
      Next();
    }
  }

  void Refuse(int status, const char* code, const char* message) {
    if (status == 413 || status == 431) shared_.service.metrics().Refused("too_large");
    keep_alive_ = false;
    shared_.in_flight.fetch_add(1);
    started_ = Clock::now();
    HttpResponse r;
    r.status = status;
    r.body = ErrorBody(code, message);
    Write(std::move(r));
  }

  void Write(HttpResponse&& r) {
    auto now = Clock::now();
    if (!admin_) {
      auto micros = std::chrono::duration_cast<std::chrono::microseconds>(now - started_).count();
      shared_.service.metrics().Request(r.rpc, r.status, static_cast<std::uint64_t>(micros));
    }
    if (log::Enabled(log::Level::Debug)) {
      log::Write(log::Level::Debug, "request",
                 {{"peer", peer_}, {"admin", admin_ ? "1" : "0"}, {"rpc", std::to_string(r.rpc)},
                  {"status", std::to_string(r.status)}});
    }
    keep_open_ = keep_alive_ && !shared_.service.draining();
    out_keep_ = std::move(r.keep);
    std::string_view body = out_keep_ ? r.shared_body : std::string_view(r.body);
    if (keep_open_ && !r.shared_answer.empty()) {
      // The world page: the whole answer is ready, one buffer for one send.
      out_[0] = asio::buffer(r.shared_answer.data(), r.shared_answer.size());
      out_[1] = asio::const_buffer();
    } else {
      head_.clear();
      AppendHead(head_, r.status, r.content_type, body.size(), r.retry_after, !keep_open_);
      if (!out_keep_) {
        // A body of its own is small: one buffer, one plain send.
        head_ += body;
        body = {};
      }
      out_[0] = asio::buffer(head_);
      out_[1] = asio::buffer(body.data(), body.size());
    }
    beast::error_code ec;
    std::size_t sent = out_[1].size() == 0 ? socket_.write_some(out_[0], ec) : socket_.write_some(out_, ec);
    if (ec == asio::error::would_block || ec == asio::error::try_again) {
      ec = {};
      sent = 0;
    }
    if (ec) return Written(ec);
    // What the socket did not take goes out as it drains.
    std::size_t of_head = std::min(sent, out_[0].size());
    out_[0] += of_head;
    out_[1] += sent - of_head;
    if (out_[0].size() + out_[1].size() == 0) return Written({});
    SetStep(Step::Answer, now);
    asio::async_write(socket_, out_, [self = shared_from_this()](beast::error_code e, std::size_t) { self->Written(e); });
  }

  void Written(beast::error_code ec) {
    shared_.in_flight.fetch_sub(1);
    out_keep_.reset();
    if (ec || expired_) return Close();
    if (!keep_open_) return LingerClose();
    if (handling_) {
      answered_ = true;  // OnRequest goes on once the service has returned
      return;
    }
    Next();
  }

  // The next request on this connection. One already buffered (sent without waiting for
  // this answer) is taken up from the loop rather than from here, so a long pipeline does
  // not nest calls.
  void Next() {
    if (buffer_.size() == 0) return ReadRequest();
    asio::post(socket_.get_executor(), [self = shared_from_this()] { self->ReadRequest(); });
  }

  // Closing with unread input would reset the connection and could destroy the answer
  // before the client reads it: stop sending, then read and drop what still comes (up
  // to 64 KiB or one second) before closing.
  void LingerClose() {
    beast::error_code ec;
    socket_.shutdown(tcp::socket::shutdown_send, ec);
    if (ec) return Close();
    SetStep(Step::Closing, Clock::now());
    Drain();
  }
  void Drain() {
    socket_.async_read_some(asio::buffer(drain_, sizeof drain_), [self = shared_from_this()](beast::error_code ec, std::size_t n) {
      self->drained_ += n;
      if (ec || self->expired_ || self->drained_ > 64 * 1024) return self->Close();
      self->Drain();
    });
  }

  void Close() {
    deadline_ = Clock::time_point::max();
    beast::error_code ec;
    socket_.shutdown(tcp::socket::shutdown_both, ec);
    socket_.close(ec);
  }

  Socket socket_;
  Shared& shared_;
  Deadlines& deadlines_;
  bool admin_;
  std::string peer_;
  beast::flat_buffer buffer_;
  RequestParts parts_;
  std::optional<RequestReader> parser_;
  Step step_ = Step::Header;
  Clock::time_point deadline_ = Clock::time_point::max();
  bool expired_ = false;
  bool handling_ = false;   // inside the service's handler
  bool answered_ = false;   // the answer was written while handling_
  std::string head_;                      // the answer's status line and fields (and own body)
  std::shared_ptr<const void> out_keep_;  // what holds a shared body, until written
  std::array<asio::const_buffer, 2> out_; // what of the answer is still to send
  bool keep_alive_ = true;
  bool keep_open_ = true;
  Clock::time_point started_;
  char drain_[4096];
  std::size_t drained_ = 0;
};

void Deadlines::Sweep() {
  auto now = Clock::now();
  for (std::size_t i = 0; i < sessions_.size();) {
    if (auto s = sessions_[i].lock()) {
      s->ExpireIfDue(now);
      ++i;
    } else {
      sessions_[i] = std::move(sessions_.back());
      sessions_.pop_back();
    }
  }
}

// One I/O thread's loop and the time-outs of its connections.
struct Worker {
  explicit Worker(Clock::duration tick) : deadlines(ioc, tick) {}
  asio::io_context ioc{1};
  Deadlines deadlines;
};

class Listener {
 public:
  Listener(asio::io_context& ioc, std::vector<std::unique_ptr<Worker>>& workers, Shared& shared, bool admin)
      : acceptor_(ioc), workers_(workers), shared_(shared), admin_(admin) {}

  std::uint16_t Bind(const std::string& host, std::uint16_t port) {
    tcp::endpoint ep(asio::ip::make_address(host), port);
    acceptor_.open(ep.protocol());
    acceptor_.set_option(asio::socket_base::reuse_address(true));
    acceptor_.bind(ep);
    acceptor_.listen(asio::socket_base::max_listen_connections);
    return acceptor_.local_endpoint().port();
  }

  void Accept() {
    Worker& target = *workers_[next_++ % workers_.size()];
    acceptor_.async_accept(target.ioc, [this, &target](beast::error_code ec, Socket socket) {
      if (ec == asio::error::operation_aborted) return;
      if (!ec) {
        if (!admin_ && shared_.connections.load() >= shared_.config.max_connections) {
          shared_.service.metrics().Refused("too_many");
          beast::error_code ignored;
          socket.close(ignored);
        } else {
          socket.set_option(tcp::no_delay(true), ec);
          auto session = std::make_shared<Session>(std::move(socket), shared_, target.deadlines, admin_);
          asio::post(target.ioc, [session] { session->Start(); });
        }
      }
      Accept();
    });
  }

  void Close() {
    beast::error_code ec;
    acceptor_.close(ec);
  }

 private:
  tcp::acceptor acceptor_;
  std::vector<std::unique_ptr<Worker>>& workers_;
  Shared& shared_;
  bool admin_;
  std::size_t next_ = 0;
};

void WritePortFile(const std::string& path, std::uint16_t port) {
  if (path.empty()) return;
  std::string tmp = path + ".tmp";
  {
    std::ofstream out(tmp, std::ios::trunc);
    out << port << '\n';
    if (!out) throw std::runtime_error("cannot write the port file " + path);
  }
  if (std::rename(tmp.c_str(), path.c_str()) != 0) throw std::runtime_error("cannot write the port file " + path);
}

bool IsLoopback(const std::string& host) {
  beast::error_code ec;
  auto a = asio::ip::make_address(host, ec);
  return !ec && a.is_loopback();
}

}  // namespace

struct HttpServer::Impl {
  Impl(const Config& c, Service& s) : config(c), shared{c, s} {
    int n = c.threads > 0 ? c.threads : static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    // Time-outs are looked at several times per the shortest one, at most every 250 ms.
    auto shortest = std::chrono::milliseconds(std::max(1, std::min(c.header_timeout_ms, c.body_timeout_ms)));
    auto tick = std::clamp<Clock::duration>(shortest / 8, std::chrono::milliseconds(5), std::chrono::milliseconds(250));
    for (int i = 0; i < n; ++i) workers.push_back(std::make_unique<Worker>(tick));
    main = &workers[0]->ioc;
    pub = std::make_unique<Listener>(*main, workers, shared, false);
    admin = std::make_unique<Listener>(*main, workers, shared, true);
  }
  const Config& config;
  Shared shared;
  std::vector<std::unique_ptr<Worker>> workers;
  asio::io_context* main;
  std::unique_ptr<Listener> pub, admin;
};

HttpServer::HttpServer(const Config& config, Service& service) : impl_(std::make_unique<Impl>(config, service)) {}
HttpServer::~HttpServer() = default;

void HttpServer::Listen() {
  const Config& c = impl_->config;
  if (!IsLoopback(c.admin_host)) throw std::runtime_error("the admin listener must be on a loopback address, not " + c.admin_host);
  std::uint16_t port, admin_port;
  try {
    port = impl_->pub->Bind(c.listen_host, c.listen_port);
    admin_port = impl_->admin->Bind(c.admin_host, c.admin_port);
  } catch (const boost::system::system_error& e) {
    throw std::runtime_error(std::string("cannot listen: ") + e.what());
  }
  for (auto& w : impl_->workers) w->deadlines.Start();
  impl_->pub->Accept();
  impl_->admin->Accept();
  WritePortFile(c.admin_port_file, admin_port);
  WritePortFile(c.port_file, port);
  log::Write(log::Level::Info, "listening",
             {{"address", c.listen_host + ":" + std::to_string(port)},
              {"admin", c.admin_host + ":" + std::to_string(admin_port)},
              {"threads", std::to_string(impl_->workers.size())}});
}

void HttpServer::Run() {
  Impl& m = *impl_;
  asio::signal_set stop_signals(*m.main, SIGTERM, SIGINT);
  asio::signal_set reload_signal(*m.main, SIGHUP);
  asio::steady_timer drain_timer(*m.main);
  Clock::time_point drain_until;

  std::function<void()> wait_drained = [&] {
    if (m.shared.in_flight.load() == 0 || Clock::now() >= drain_until) {
      log::Write(log::Level::Info, "drained", {{"in_flight", std::to_string(m.shared.in_flight.load())}});
      for (auto& w : m.workers) w->ioc.stop();
      return;
    }
    drain_timer.expires_after(std::chrono::milliseconds(10));
    drain_timer.async_wait([&](beast::error_code) { wait_drained(); });
  };
  stop_signals.async_wait([&](beast::error_code ec, int signal) {
    if (ec) return;
    log::Write(log::Level::Info, "stopping", {{"signal", std::to_string(signal)}});
    m.shared.service.SetDraining();
    m.pub->Close();
    m.admin->Close();
    reload_signal.cancel();
    drain_until = Clock::now() + std::chrono::milliseconds(m.config.drain_ms);
    wait_drained();
  });
  std::function<void()> wait_reload = [&] {
    reload_signal.async_wait([&](beast::error_code ec, int) {
      if (ec) return;
      try {
        m.shared.service.SetClearances(LoadClearances(m.config.clearance_file));
        log::Write(log::Level::Info, "clearances_reloaded");
      } catch (const std::exception& e) {
        log::Write(log::Level::Error, "clearances_not_reloaded", {{"error", e.what()}});
      }
      wait_reload();
    });
  };
  wait_reload();

  std::vector<std::thread> threads;
  std::vector<asio::executor_work_guard<asio::io_context::executor_type>> guards;
  for (std::size_t i = 1; i < m.workers.size(); ++i) {
    guards.emplace_back(m.workers[i]->ioc.get_executor());
    threads.emplace_back([w = m.workers[i].get()] { w->ioc.run(); });
  }
  m.main->run();
  for (auto& w : m.workers) w->ioc.stop();
  for (auto& t : threads) t.join();
}

}  // namespace ranks
