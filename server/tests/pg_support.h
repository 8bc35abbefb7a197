// A throw-away PostgreSQL server for tests: initdb in a temporary folder, reachable only
// through a Unix socket in that folder. PostgreSQL refuses to run as root, so under root
// it runs as the "postgres" user (or "nobody") with the folder handed to that user.
#pragma once
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "support.h"

namespace ranks::test {

class PgInstance {
 public:
  // The folder of initdb and postgres, or empty when PostgreSQL is not installed.
  static std::string BinDir() {
    std::error_code ec;
    std::string best;
    for (const auto& e : std::filesystem::directory_iterator("/usr/lib/postgresql", ec)) {
      std::string bin = e.path().string() + "/bin";
      if (std::filesystem::exists(bin + "/initdb") && std::filesystem::exists(bin + "/postgres") && bin > best) best = bin;
    }
    return best;
  }

  PgInstance() {
    bin_ = BinDir();
    if (bin_.empty()) {
      error_ = "no PostgreSQL binaries under /usr/lib/postgresql/*/bin";
      return;
    }
    if (::geteuid() == 0) {
      const passwd* pw = ::getpwnam("postgres");
      if (!pw) pw = ::getpwnam("nobody");
      if (!pw) {
        error_ = "running as root and no unprivileged user to run PostgreSQL as";
        return;
      }
      // setpriv needs no PAM set-up, which containers often lack; runuser otherwise.
      if (std::filesystem::exists("/usr/bin/setpriv")) {
        as_ = "/usr/bin/setpriv --reuid=" + std::to_string(pw->pw_uid) + " --regid=" + std::to_string(pw->pw_gid) +
              " --clear-groups ";
      } else {
        as_ = std::string("runuser -u ") + pw->pw_name + " -- ";
      }
      ::chown(dir_.path().c_str(), pw->pw_uid, pw->pw_gid);
    }
    std::string init = as_ + bin_ + "/initdb -D " + dir_.path() + "/data -A trust -U rollrun --no-sync -E UTF8 --locale=C >" +
                       dir_.path() + "/initdb.log 2>&1";
    if (std::system(init.c_str()) != 0) {
      error_ = "initdb failed: " + ReadFile(dir_.path() + "/initdb.log");
      return;
    }
    if (!Start()) error_ = "postgres did not start: " + ReadFile(dir_.path() + "/server.log");
  }
  ~PgInstance() {
    if (error_.empty()) Stop();
  }

  bool Start() {
    std::string cmd = as_ + bin_ + "/pg_ctl -D " + dir_.path() + "/data -w -t 30 -l " + dir_.path() +
                      "/server.log -o \"-k " + dir_.path() +
                      " -c listen_addresses= -c fsync=off -c max_connections=40\" start >/dev/null 2>&1";
    return std::system(cmd.c_str()) == 0;
  }
  bool Stop() {
    std::string cmd = as_ + bin_ + "/pg_ctl -D " + dir_.path() + "/data -w -m fast stop >/dev/null 2>&1";
    return std::system(cmd.c_str()) == 0;
  }

  bool ok() const { return error_.empty(); }
  const std::string& error() const { return error_; }
  std::string conninfo() const { return "host=" + dir_.path() + " user=rollrun dbname=postgres connect_timeout=3"; }

 private:
  TempDir dir_;
  std::string bin_, as_, error_;
};

}  // namespace ranks::test
