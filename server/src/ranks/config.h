// The server's settings, from the command line (`rollrun-ranks --help` lists them).
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace ranks {

struct Config {
  std::string listen_host = "127.0.0.1";
  std::uint16_t listen_port = 7480;  // 0: any free port (see port_file)
  std::string admin_host = "127.0.0.1";
  std::uint16_t admin_port = 7481;
  std::string port_file;        // the public port is written here once the server is ready
  std::string admin_port_file;  // and the admin port here
  int threads = 0;              // I/O threads; 0: one per core

  std::string store = "sqlite";  // "sqlite" or "postgres"
  std::string data_dir = "ranks-data";
  std::string postgres;          // libpq connection string
  std::string secret_file;       // default <data_dir>/secret, made on first start for sqlite
  std::string clearance_file;    // one accepted CLEARANCE value per line; reread on SIGHUP
  std::string names_file;        // the ranking-name table (CSV "Index,Name")

  std::uint32_t score_cap = 1'000'000;
  std::size_t max_header_bytes = 8 * 1024;
  std::size_t max_body_bytes = 2 * 1024;
  int header_timeout_ms = 10'000;  // also the keep-alive idle limit
  int body_timeout_ms = 10'000;
  int max_connections = 10'000;
  int page_refresh_ms = 50;      // the world page is rebuilt at most this often
  int poll_ms = 1'000;           // shared store: how often other nodes' changes are read
  int commit_wait_us = 250;      // the writer gathers writes this long before one commit
  int drain_ms = 5'000;          // SIGTERM: how long requests in flight may still finish

  // Token buckets: requests per second and burst; rate 0 turns the limit off.
  double address_rate = 50, address_burst = 100;
  double device_rate = 2, device_burst = 10;  // log-ins and uploads per device

  std::string log_level = "info";  // "debug", "info", "warn", "error"
};

// Fills `config` from argv; on a bad or unknown flag returns the message to print.
// `--help` returns the usage text with `*help` set.
std::optional<std::string> ParseArgs(int argc, char** argv, Config* config, bool* help);

// Reads the accepted CLEARANCE values (one per line, blank lines and '#' lines skipped).
// An empty path gives the built-in default list. Throws std::runtime_error.
std::vector<std::string> LoadClearances(const std::string& path);

}  // namespace ranks
