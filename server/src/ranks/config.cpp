/*
 * Builds the server's settings from the command line and reads the list of accepted clearance
 * values. `ParseArgs` looks each option up in a table of setters; a setter parses the text, stores
 * it straight into the `Config` and reports whether it was acceptable. Options that are not given
 * keep the defaults of `Config`, and rules that span several options are checked once all have
 * been read. `LoadClearances` stands apart from this, because it runs at start-up and again on
 * each reload signal.
 */
#include "ranks/config.h"

#include <charconv>
#include <fstream>
#include <functional>
#include <map>
#include <stdexcept>

namespace ranks {
namespace {

constexpr const char* kUsage =
    "rollrun-ranks: the Rollrun ranking server\n"
    "  --listen HOST:PORT         public address (127.0.0.1:7480; port 0 picks a free one)\n"
    "  --admin HOST:PORT          admin address, loopback only (127.0.0.1:7481)\n"
    "  --port-file FILE           write the public port here once ready\n"
    "  --admin-port-file FILE     write the admin port here once ready\n"
    "  --threads N                I/O threads (0: one per core)\n"
    "  --store sqlite|postgres    embedded SQLite file (default) or a shared PostgreSQL\n"
    "  --data-dir DIR             SQLite file and default secret (ranks-data)\n"
    "  --postgres CONNINFO        libpq connection string for --store postgres\n"
    "  --secret-file FILE         device-id hash key (default DIR/secret, made if missing with sqlite)\n"
    "  --clearance-file FILE      accepted CLEARANCE values, one per line (reread on SIGHUP)\n"
    "  --names FILE               ranking-name table CSV\n"
    "  --score-cap N              largest score accepted (1000000)\n"
    "  --header-timeout-ms N      request header and keep-alive idle limit (10000)\n"
    "  --body-timeout-ms N        request body limit (10000)\n"
    "  --max-connections N        open connections at most (10000)\n"
    "  --page-refresh-ms N        world page rebuilt at most this often (50)\n"
    "  --poll-ms N                shared store: read other nodes' changes this often (1000)\n"
    "  --commit-wait-us N         the writer gathers writes this long before a commit (250)\n"
    "  --drain-ms N               SIGTERM: time left for requests in flight (5000)\n"
    "  --address-rate R --address-burst B   per-address requests/s (50, 100; 0 = off)\n"
    "  --device-rate R --device-burst B     per-device log-ins and uploads/s (2, 10; 0 = off)\n"
    "  --log-level debug|info|warn|error\n";

bool ParseHostPort(const std::string& v, std::string* host, std::uint16_t* port) {
  // The last colon splits host from port, so an IPv6 address needs no brackets: "::1:7480" gives
  // host "::1" and port 7480.
  auto colon = v.rfind(':');
  if (colon == std::string::npos || colon == 0) return false;
  unsigned p = 0;
  auto [end, ec] = std::from_chars(v.data() + colon + 1, v.data() + v.size(), p);
  // All of the text after the colon must be digits, and an empty port fails too. The value is held
  // in a wider type, so 70000 is refused here instead of wrapping to 4464. The outputs are written
  // only after this check.
  if (ec != std::errc() || end != v.data() + v.size() || p > 65535) return false;
  *host = v.substr(0, colon);
  *port = static_cast<std::uint16_t>(p);
  return true;
}

template <class T>
bool ParseNumber(const std::string& v, T* out) {
  auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), *out);
  // The whole text must be consumed: "10x" parses as 10 but stops before the end, so it is
  // refused. So is an empty value or one too large for the type.
  return ec == std::errc() && end == v.data() + v.size();
}

}  // namespace

std::optional<std::string> ParseArgs(int argc, char** argv, Config* c, bool* help) {
  *help = false;
  using Setter = std::function<bool(const std::string&)>;
  auto text = [](std::string* field) { return Setter([field](const std::string& v) { *field = v; return true; }); };
  auto integer = [](int* field) {
    // The field is written before its sign is checked, so after a refusal the config may hold the
    // bad value. Callers must not use a config for which `ParseArgs` returned a message.
    return Setter([field](const std::string& v) { return ParseNumber(v, field) && *field >= 0; });
  };
  auto real = [](double* field) {
    return Setter([field](const std::string& v) { return ParseNumber(v, field) && *field >= 0; });
  };
  // The setters keep raw pointers into `*c`. The table is local to this call, so it cannot outlive
  // them.
  const std::map<std::string, Setter> flags = {
      {"--listen", [c](const std::string& v) { return ParseHostPort(v, &c->listen_host, &c->listen_port); }},
      {"--admin", [c](const std::string& v) { return ParseHostPort(v, &c->admin_host, &c->admin_port); }},
      {"--port-file", text(&c->port_file)},
      {"--admin-port-file", text(&c->admin_port_file)},
      {"--threads", integer(&c->threads)},
      {"--store", [c](const std::string& v) { c->store = v; return v == "sqlite" || v == "postgres"; }},
      {"--data-dir", text(&c->data_dir)},
      {"--postgres", text(&c->postgres)},
      {"--secret-file", text(&c->secret_file)},
      {"--clearance-file", text(&c->clearance_file)},
      {"--names", text(&c->names_file)},
      {"--score-cap", [c](const std::string& v) {
         return ParseNumber(v, &c->score_cap) && c->score_cap > 0 && c->score_cap <= 16'777'215u;
       }},
      {"--header-timeout-ms", integer(&c->header_timeout_ms)},
      {"--body-timeout-ms", integer(&c->body_timeout_ms)},
      {"--max-connections", integer(&c->max_connections)},
      {"--page-refresh-ms", integer(&c->page_refresh_ms)},
      {"--poll-ms", integer(&c->poll_ms)},
      {"--commit-wait-us", integer(&c->commit_wait_us)},
      {"--drain-ms", integer(&c->drain_ms)},
      {"--address-rate", real(&c->address_rate)},
      {"--address-burst", real(&c->address_burst)},
      {"--device-rate", real(&c->device_rate)},
      {"--device-burst", real(&c->device_burst)},
      {"--log-level", [c](const std::string& v) {
         c->log_level = v;
         return v == "debug" || v == "info" || v == "warn" || v == "error";
       }},
  };
  for (int i = 1; i < argc; ++i) {
    std::string flag = argv[i];
    // Help is recognised only where an option name is expected; after an option that is waiting
    // for its value, "--help" is taken as that value.
    if (flag == "--help" || flag == "-h") {
      *help = true;
      return std::string(kUsage);
    }
    std::string value;
    auto eq = flag.find('=');
    if (eq != std::string::npos) {
      // Only the first '=' splits, so "--postgres=host=db" gives the value "host=db". An empty
      // value after '=' is passed on: text options take it, numeric ones refuse it.
      value = flag.substr(eq + 1);
      flag = flag.substr(0, eq);
    } else if (i + 1 < argc) {
      // The next argument is taken as it is, even if it starts with a dash.
      value = argv[++i];
    } else {
      return "missing value for " + flag;
    }
    auto it = flags.find(flag);
    if (it == flags.end()) return "unknown option " + flag + " (see --help)";
    // Setters overwrite, so when an option is repeated the last one counts.
    if (!it->second(value)) return "bad value for " + flag + ": " + value;
  }
  // Checked after the loop because options may come in any order: "--postgres" may follow
  // "--store".
  if (c->store == "postgres" && c->postgres.empty()) return std::string("--store postgres needs --postgres CONNINFO");
  if (c->poll_ms > 1000) return std::string("--poll-ms must be at most 1000");
  if (c->commit_wait_us > 100'000) return std::string("--commit-wait-us must be at most 100000");
  return std::nullopt;
}

std::vector<std::string> LoadClearances(const std::string& path) {
  if (path.empty()) return {"XQ_RV_PLOT"};
  std::ifstream in(path);
  if (!in) throw std::runtime_error("cannot read the clearance file " + path);
  std::vector<std::string> out;
  std::string line;
  while (std::getline(in, line)) {
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t')) line.pop_back();
    // Only trailing blanks were stripped, so a '#' starts a comment only in the first column, and
    // leading spaces stay part of a value.
    if (line.empty() || line[0] == '#') continue;
    out.push_back(line);
  }
  // A file without values is an error, not an empty list. On a reload the exception comes before
  // the new list is handed to the service, so the old one stays in force.
  if (out.empty()) throw std::runtime_error("the clearance file " + path + " holds no value");
  return out;
}

}  // namespace ranks
