// rollrun-ranks: the ranking server the game's client talks to.
// Exit codes: 0 after a clean stop, 2 for bad options, 3 when start-up fails.
#include <signal.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <filesystem>

#include "ranks/config.h"
#include "ranks/device_key.h"
#include "ranks/http_server.h"
#include "ranks/log.h"
#include "ranks/names.h"
#include "ranks/service.h"

#ifndef ROLLRUN_RANKS_DEFAULT_NAMES
// A relative path, so it is looked up from the working directory; a build can define another one.
#define ROLLRUN_RANKS_DEFAULT_NAMES "assets/Config/RankingNameConfig.csv"
#endif

// Start-up goes in order of dependency: options, names, secret, store, service, listener. An
// exception from any step inside the try block ends in exit code 3. `config` and `service` are
// declared before `server`, which holds references to both, so they outlive it.
int main(int argc, char** argv) {
  using namespace ranks;
  auto started = std::chrono::steady_clock::now();
  Config config;
  bool help = false;
  if (auto message = ParseArgs(argc, argv, &config, &help)) {
    std::fputs(message->c_str(), help ? stdout : stderr);
    if (!help) std::fputc('\n', stderr);
    return help ? 0 : 2;
  }
  log::SetLevel(config.log_level);
  // The signals are taken by the server's own handlers; block them until those exist.
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGPIPE);
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);

  try {
    if (config.names_file.empty()) config.names_file = ROLLRUN_RANKS_DEFAULT_NAMES;
    auto names = std::make_shared<const NameTable>(NameTable::Load(config.names_file));
    bool embedded = config.store == "sqlite";
    // This must come before the secret and the store are opened, since both live in this directory
    // by default and neither open call would make it.
    if (embedded) std::filesystem::create_directories(config.data_dir);
    if (config.secret_file.empty()) {
      if (!embedded) throw std::runtime_error("--store postgres needs --secret-file, the same file on every node");
      config.secret_file = config.data_dir + "/secret";
    }
    // A secret is made only for the embedded store. With a shared database, a node that made its
    // own would turn the same device id into a different player key than the other nodes do.
    DeviceKeyer keyer(LoadSecret(config.secret_file, embedded));
    auto clearances = LoadClearances(config.clearance_file);
    auto since = [](std::chrono::steady_clock::time_point t) {
      return std::to_string(std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - t).count());
    };
    auto opening = std::chrono::steady_clock::now();
    std::unique_ptr<Store> store = embedded ? OpenSqliteStore(config.data_dir + "/ranks.sqlite3", names)
                                            : OpenPostgresStore(config.postgres, names);
    std::string open_ms = since(opening);
    Service service(config, std::move(store), names, std::move(keyer), std::move(clearances));
    auto loading = std::chrono::steady_clock::now();
    // The service is started before the listener exists, so no request can reach it earlier.
    service.Start();
    std::string load_ms = since(loading);
    HttpServer server(config, service);
    server.Listen();
    // From main() on; what ran before it (the exec, the loader) is not counted here.
    log::Write(log::Level::Info, "ready",
               {{"store", config.store}, {"players", std::to_string(service.players())}, {"ms", since(started)},
                {"open_ms", open_ms}, {"load_ms", load_ms}});
    // Blocks until a stop signal has come and the requests in flight have finished or run out of
    // time. The I/O threads are joined by then, so no handler is still calling the service when it
    // is stopped.
    server.Run();
    service.Stop();
    log::Write(log::Level::Info, "stopped");
    return 0;
  } catch (const std::exception& e) {
    log::Write(log::Level::Error, "start_failed", {{"error", e.what()}});
    return 3;
  }
}
