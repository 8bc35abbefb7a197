// The HTTP/1.1 front of the service on Boost.Beast: the public listener, the admin
// listener (loopback only), one io_context per I/O thread, header and body size limits,
// header, body and idle time-outs, a connection cap, and SIGTERM/SIGINT draining.
// Beast is included only by its source and by http_head.cpp, to keep the build quick.
#pragma once
#include <memory>

#include "ranks/config.h"
#include "ranks/service.h"

namespace ranks {

class HttpServer {
 public:
  HttpServer(const Config& config, Service& service);
  ~HttpServer();
  // Binds both listeners and writes the port files. Throws std::runtime_error.
  void Listen();
  // Serves until SIGTERM or SIGINT, then stops accepting, lets requests in flight finish
  // (at most drain_ms) and returns. SIGHUP rereads the clearance file.
  void Run();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace ranks
