#include "ranks/http_server.h"

#include <boost/asio/dispatch.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/signal_set.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <array>
#include <charconv>
#include <chrono>
#include <fstream>
#include <thread>

#include "ranks/codec.h"
#include "ranks/log.h"

namespace ranks {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;
using Clock = std::chrono::steady_clock;

namespace {

struct Shared {
  const Config& config;
  Service& service;
  std::atomic<int> connections{0};
  std::atomic<int> in_flight{0};
};

class Session : public std::enable_shared_from_this<Session> {
 public:
  Session(tcp::socket socket, Shared& shared, bool admin)
      : stream_(std::move(socket)), shared_(shared), admin_(admin) {
    beast::error_code ec;
    auto ep = stream_.socket().remote_endpoint(ec);
    if (!ec) peer_ = ep.address().to_string();
    shared_.connections.fetch_add(1);
    shared_.service.metrics().Connections(1);
  }
  ~Session() {
    shared_.connections.fetch_sub(1);
    shared_.service.metrics().Connections(-1);
  }

  void Start() { ReadHeader(); }

 private:
  void ReadHeader() {
    parser_.emplace();
    parser_->header_limit(static_cast<std::uint32_t>(shared_.config.max_header_bytes));
    parser_->body_limit(shared_.config.max_body_bytes);
    stream_.expires_after(std::chrono::milliseconds(shared_.config.header_timeout_ms));
    http::async_read_header(stream_, buffer_, *parser_,
                            [self = shared_from_this()](beast::error_code ec, std::size_t) { self->OnHeader(ec); });
  }

  void OnHeader(beast::error_code ec) {
    if (ec == http::error::header_limit) return Refuse(431, "header_too_large", "request header above the limit");
    if (ec == http::error::body_limit) return Refuse(413, "body_too_large", "request body above the limit");
    if (ec == beast::error::timeout) {
      if (buffer_.size() > 0) shared_.service.metrics().Refused("timeout");
      return Close();
    }
    if (ec) return Close();
    // Small requests usually arrive whole: take the body from what is buffered already.
    while (!parser_->is_done() && buffer_.size() > 0) {
      std::size_t used = parser_->put(buffer_.data(), ec);
      buffer_.consume(used);
      if (ec == http::error::need_more) {
        ec = {};
        break;
      }
      if (ec || used == 0) break;
    }
    if (ec || parser_->is_done()) return OnBody(ec);
    stream_.expires_after(std::chrono::milliseconds(shared_.config.body_timeout_ms));
    http::async_read(stream_, buffer_, *parser_,
                     [self = shared_from_this()](beast::error_code e, std::size_t) { self->OnBody(e); });
  }

  void OnBody(beast::error_code ec) {
    if (ec == http::error::body_limit) return Refuse(413, "body_too_large", "request body above the limit");
    if (ec == beast::error::timeout) {  // the stream has closed the socket already
      shared_.service.metrics().Refused("timeout");
      return Close();
    }
    if (ec) return Close();
    stream_.expires_never();
    started_ = Clock::now();
    shared_.in_flight.fetch_add(1);
    const auto& msg = parser_->get();
    HttpRequest req;
    req.method = std::string_view(msg.method_string().data(), msg.method_string().size());
    req.target = std::string_view(msg.target().data(), msg.target().size());
    auto clearance = msg.find("CLEARANCE");
    if (clearance != msg.end()) req.clearance = std::string_view(clearance->value().data(), clearance->value().size());
    req.body = msg.body();
    req.peer = peer_;
    keep_alive_ = msg.keep_alive();
    auto self = shared_from_this();
    Reply reply = [self](HttpResponse&& r) {
      auto exec = self->stream_.get_executor();
      asio::dispatch(exec, [self, r = std::move(r)]() mutable { self->Write(std::move(r)); });
    };
    if (admin_) shared_.service.HandleAdmin(req, std::move(reply));
    else shared_.service.HandlePublic(req, std::move(reply));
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
    if (!admin_) {
      auto micros = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - started_).count();
      shared_.service.metrics().Request(r.rpc, r.status, static_cast<std::uint64_t>(micros));
    }
    if (log::Enabled(log::Level::Debug)) {
      log::Write(log::Level::Debug, "request",
                 {{"peer", peer_}, {"admin", admin_ ? "1" : "0"}, {"rpc", std::to_string(r.rpc)},
                  {"status", std::to_string(r.status)}});
    }
    bool keep = keep_alive_ && !shared_.service.draining();
    // The head is written here rather than by Beast's serializer: the same few fields for
    // every answer, into a buffer the connection keeps, and sent with the body in one write.
    out_body_ = std::move(r.body);
    out_keep_ = std::move(r.keep);
    std::string_view body = out_keep_ ? r.shared_body : std::string_view(out_body_);
    head_.clear();
    head_ += "HTTP/1.1 ";
    AppendNumber(head_, r.status);
    head_ += ' ';
    head_ += http::obsolete_reason(static_cast<http::status>(r.status));
    head_ += "\r\nServer: rollrun-ranks\r\nContent-Type: ";
    head_ += r.content_type;
    head_ += "\r\nContent-Length: ";
    AppendNumber(head_, body.size());
    if (r.retry_after > 0) {
      head_ += "\r\nRetry-After: ";
      AppendNumber(head_, r.retry_after);
    }
    if (!keep) head_ += "\r\nConnection: close";
    head_ += "\r\n\r\n";
    std::array<asio::const_buffer, 2> buffers{asio::buffer(head_), asio::buffer(body.data(), body.size())};
    stream_.expires_after(std::chrono::milliseconds(shared_.config.body_timeout_ms));
    asio::async_write(stream_, buffers, [self = shared_from_this(), keep](beast::error_code ec, std::size_t) {
      self->shared_.in_flight.fetch_sub(1);
      self->out_keep_.reset();
      if (ec) return self->Close();
      if (!keep) return self->LingerClose();
      self->ReadHeader();
    });
  }

  template <typename N>
  static void AppendNumber(std::string& out, N value) {
    char digits[24];
    auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    out.append(digits, end);
  }

  // Closing with unread input would reset the connection and could destroy the answer
  // before the client reads it: stop sending, then read and drop what still comes (up
  // to 64 KiB or one second) before closing.
  void LingerClose() {
    beast::error_code ec;
    stream_.socket().shutdown(tcp::socket::shutdown_send, ec);
    if (ec) return Close();
    stream_.expires_after(std::chrono::seconds(1));
    Drain();
  }
  void Drain() {
    stream_.async_read_some(asio::buffer(drain_, sizeof drain_),
                            [self = shared_from_this()](beast::error_code ec, std::size_t n) {
                              self->drained_ += n;
                              if (ec || self->drained_ > 64 * 1024) return self->Close();
                              self->Drain();
                            });
  }

  void Close() {
    beast::error_code ec;
    stream_.socket().shutdown(tcp::socket::shutdown_both, ec);
    stream_.socket().close(ec);
  }

  beast::tcp_stream stream_;
  Shared& shared_;
  bool admin_;
  std::string peer_;
  beast::flat_buffer buffer_;
  std::optional<http::request_parser<http::string_body>> parser_;
  std::string head_;                   // the answer's status line and fields
  std::string out_body_;               // the answer's own body, or
  std::shared_ptr<const void> out_keep_;  // what holds a shared one, until written
  bool keep_alive_ = true;
  Clock::time_point started_;
  char drain_[4096];
  std::size_t drained_ = 0;
};

class Listener {
 public:
  Listener(asio::io_context& ioc, std::vector<std::unique_ptr<asio::io_context>>& workers, Shared& shared,
           bool admin)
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
    auto& target = *workers_[next_++ % workers_.size()];
    acceptor_.async_accept(target, [this](beast::error_code ec, tcp::socket socket) {
      if (ec == asio::error::operation_aborted) return;
      if (!ec) {
        if (!admin_ && shared_.connections.load() >= shared_.config.max_connections) {
          shared_.service.metrics().Refused("too_many");
          beast::error_code ignored;
          socket.close(ignored);
        } else {
          socket.set_option(tcp::no_delay(true), ec);
          std::make_shared<Session>(std::move(socket), shared_, admin_)->Start();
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
  std::vector<std::unique_ptr<asio::io_context>>& workers_;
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
    for (int i = 0; i < n; ++i) workers.push_back(std::make_unique<asio::io_context>(1));
    main = workers[0].get();
    pub = std::make_unique<Listener>(*main, workers, shared, false);
    admin = std::make_unique<Listener>(*main, workers, shared, true);
  }
  const Config& config;
  Shared shared;
  std::vector<std::unique_ptr<asio::io_context>> workers;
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
      for (auto& w : m.workers) w->stop();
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
    guards.emplace_back(m.workers[i]->get_executor());
    threads.emplace_back([w = m.workers[i].get()] { w->run(); });
  }
  m.main->run();
  for (auto& w : m.workers) w->stop();
  for (auto& t : threads) t.join();
}

}  // namespace ranks
