// A tiny HTTP server on 127.0.0.1 (ephemeral port) for tests of web clients: one thread,
// plain sockets, one connection at a time. It records every request it reads (request line,
// header lines, body byte for byte) and answers the way it is told: a reply, a dropped
// connection, silence, bytes that are not HTTP, or a 10 MB reply. A TLS handshake is noted
// and the connection closed.
//
// Every wait inside is bounded (a few seconds at most), and the destructor stops the thread.
#pragma once
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <strings.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace testing_support {

class LoopbackHttpServer {
 public:
  enum class Mode {
    Reply,         // status and body, then close
    Close,         // read the request, close without a word
    Silent,        // read the request, never answer (the connection stays open)
    Garbage,       // answer with bytes that are not HTTP
    Huge,          // a 10 MB body with its Content-Length
    HugeUnsized,   // a 10 MB body without a length, ended by closing
  };
  struct Request {
    std::string requestLine;               // "POST /ranks/ HTTP/1.1"
    std::vector<std::string> headerLines;  // as sent, without the line ends
    std::string body;
    bool tlsHello = false;  // the client began a TLS handshake (answered by closing)
    bool HasHeader(const std::string& line) const {
      for (auto& h : headerLines)
        if (h == line) return true;
      return false;
    }
    bool HasHeaderNamed(const std::string& name) const {
      for (auto& h : headerLines)
        if (h.size() > name.size() && h[name.size()] == ':' && strncasecmp(h.c_str(), name.c_str(), name.size()) == 0)
          return true;
      return false;
    }
  };
  static constexpr std::size_t kHugeBytes = 10 * 1024 * 1024;

  LoopbackHttpServer() {
    listen_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;
    socklen_t len = sizeof addr;
    if (listen_ < 0 || bind(listen_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || listen(listen_, 16) != 0 ||
        getsockname(listen_, reinterpret_cast<sockaddr*>(&addr), &len) != 0)
      throw std::runtime_error("loopback server: no socket");
    port_ = ntohs(addr.sin_port);
    thread_ = std::thread([this] { Serve(); });
  }
  ~LoopbackHttpServer() {
    stop_ = true;
    thread_.join();
    for (int fd : held_) close(fd);
    close(listen_);
  }
  LoopbackHttpServer(const LoopbackHttpServer&) = delete;
  LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

  int port() const { return port_; }
  std::string base() const { return "http://127.0.0.1:" + std::to_string(port_); }

  void Answer(Mode mode, int status = 200, std::string body = "{}") {
    std::lock_guard lock(mutex_);
    mode_ = mode;
    status_ = status;
    body_ = std::move(body);
  }
  std::vector<Request> received() const {
    std::lock_guard lock(mutex_);
    return received_;
  }

 private:
  using Clock = std::chrono::steady_clock;

  // Waits for `events` on `fd` in short slices until the deadline or a stop.
  bool Wait(int fd, short events, Clock::time_point deadline) {
    while (!stop_ && Clock::now() < deadline) {
      pollfd p{fd, events, 0};
      if (poll(&p, 1, 20) > 0) return true;
    }
    return false;
  }

  void Serve() {
    while (!stop_) {
      pollfd p{listen_, POLLIN, 0};
      if (poll(&p, 1, 20) <= 0) continue;
      int fd = accept4(listen_, nullptr, nullptr, SOCK_CLOEXEC);
      if (fd < 0) continue;
      Request request;
      if (!ReadRequest(fd, request)) {
        if (request.tlsHello) {
          std::lock_guard lock(mutex_);
          received_.push_back(request);
        }
        close(fd);
        continue;
      }
      Mode mode;
      int status;
      std::string body;
      {
        std::lock_guard lock(mutex_);
        received_.push_back(request);
        mode = mode_;
        status = status_;
        body = body_;
      }
      Respond(fd, mode, status, body);
    }
  }

  bool ReadRequest(int fd, Request& out) {
    const auto deadline = Clock::now() + std::chrono::seconds(3);
    std::string data;
    std::size_t headerEnd = std::string::npos;
    std::size_t length = 0;
    char buf[4096];
    while (true) {
      if (headerEnd == std::string::npos) {
        headerEnd = data.find("\r\n\r\n");
        if (headerEnd != std::string::npos) {
          std::size_t lineStart = data.find("\r\n") + 2;
          out.requestLine = data.substr(0, lineStart - 2);
          while (lineStart < headerEnd + 2) {
            std::size_t e = data.find("\r\n", lineStart);
            out.headerLines.push_back(data.substr(lineStart, e - lineStart));
            lineStart = e + 2;
          }
          for (auto& h : out.headerLines)
            if (strncasecmp(h.c_str(), "Content-Length:", 15) == 0) length = std::stoul(h.substr(15));
        }
      }
      if (headerEnd != std::string::npos && data.size() >= headerEnd + 4 + length) {
        out.body = data.substr(headerEnd + 4, length);
        return true;
      }
      if (!Wait(fd, POLLIN, deadline)) return false;
      ssize_t n = recv(fd, buf, sizeof buf, 0);
      if (n <= 0) return false;
      data.append(buf, static_cast<std::size_t>(n));
      if (data[0] == '\x16') {  // a TLS record: handshake
        out.tlsHello = true;
        return false;
      }
    }
  }

  bool SendAll(int fd, const char* data, std::size_t size, Clock::time_point deadline) {
    while (size > 0) {
      if (!Wait(fd, POLLOUT, deadline)) return false;
      ssize_t n = send(fd, data, size, MSG_NOSIGNAL);
      if (n <= 0) return false;  // the client went away
      data += n;
      size -= static_cast<std::size_t>(n);
    }
    return true;
  }

  void Respond(int fd, Mode mode, int status, const std::string& body) {
    const auto deadline = Clock::now() + std::chrono::seconds(3);
    std::string head;
    switch (mode) {
      case Mode::Reply:
        head = "HTTP/1.1 " + std::to_string(status) + " Answer\r\nContent-Type: application/json\r\nContent-Length: " +
               std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n";
        SendAll(fd, head.data(), head.size(), deadline) && SendAll(fd, body.data(), body.size(), deadline);
        break;
      case Mode::Close: break;
      case Mode::Silent: held_.push_back(fd); return;
      case Mode::Garbage: {
        static const std::string junk = "\x01\x02 this is no answer at all \xff\xfe\r\n\r\n";
        SendAll(fd, junk.data(), junk.size(), deadline);
        break;
      }
      case Mode::Huge:
      case Mode::HugeUnsized: {
        head = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nConnection: close\r\n";
        if (mode == Mode::Huge) head += "Content-Length: " + std::to_string(kHugeBytes) + "\r\n";
        head += "\r\n";
        if (!SendAll(fd, head.data(), head.size(), deadline)) break;
        const std::string chunk(64 * 1024, '7');
        for (std::size_t sent = 0; sent < kHugeBytes; sent += chunk.size())
          if (!SendAll(fd, chunk.data(), chunk.size(), deadline)) break;
        break;
      }
    }
    close(fd);
  }

  int listen_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::thread thread_;
  std::vector<int> held_;  // silent connections, closed at the end
  mutable std::mutex mutex_;
  Mode mode_ = Mode::Reply;
  int status_ = 200;
  std::string body_ = "{}";
  std::vector<Request> received_;
};

}  // namespace testing_support
