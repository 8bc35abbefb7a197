// Helpers for the server tests: a temporary folder, the real server as a child process
// with its ports read from port files, and a tiny HTTP/1.1 client over loopback.
#pragma once
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace ranks::test {

inline const std::string kClearance = "XQ_RV_PLOT";

// Owns one folder for the object's lifetime: created by the constructor, deleted with its contents
// by the destructor.
class TempDir {
 public:
  TempDir() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "ranks-test-XXXXXX").string();
    // mkdtemp replaces the six X's inside tmpl itself, so only after this call does tmpl hold the
    // real folder name. Without a folder no test can go on, hence the abort.
    if (!mkdtemp(tmpl.data())) std::abort();
    path_ = tmpl;
  }
  ~TempDir() {
    // The error_code overload reports failure without throwing, which a destructor must not do; a
    // folder that can't be removed is left behind.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  const std::string& path() const { return path_; }
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

// A file that doesn't exist reads as an empty string, not an error. ServerProcess counts on this
// while it waits for the port files.
inline std::string ReadFile(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

struct HttpResult {
  int status = 0;  // 0: no answer (closed or timed out)
  std::map<std::string, std::string> headers;  // names in lower case
  std::string body;
  bool closed = false;  // the server closed the connection after answering
};

// A keep-alive connection to 127.0.0.1:port.
class Connection {
 public:
  explicit Connection(int port) {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<std::uint16_t>(port));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
      ::close(fd_);
      // Marks a failed connection: ok() turns false, Send fails, and Post and Get then return a
      // result with status 0.
      fd_ = -1;
    }
    int one = 1;
    // Sends small requests at once instead of holding them back until earlier data is
    // acknowledged.
    if (fd_ >= 0) ::setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
  }
  ~Connection() {
    if (fd_ >= 0) ::close(fd_);
  }
  bool ok() const { return fd_ >= 0; }

  bool Send(const std::string& bytes) {
    std::size_t sent = 0;
    while (sent < bytes.size()) {
      // send may take only part of the bytes, hence the loop. MSG_NOSIGNAL turns a write to a
      // closed connection into an error return; otherwise SIGPIPE could end the test program.
      ssize_t n = ::send(fd_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
      if (n <= 0) return false;
      sent += static_cast<std::size_t>(n);
    }
    return true;
  }

  // Reads one response (Content-Length framed), waiting at most `timeout_ms`.
  HttpResult Read(int timeout_ms = 3000) {
    HttpResult r;
    // One deadline covers headers and body together, so an answer that trickles in can't stretch
    // the wait.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    std::size_t header_end;
    // Looks in buffer_ before receiving, because the previous Read may have left the start of this
    // response there.
    while ((header_end = buffer_.find("\r\n\r\n")) == std::string::npos) {
      if (!Fill(deadline)) {
        r.closed = true;
        return r;
      }
    }
    std::istringstream head(buffer_.substr(0, header_end));
    std::string line;
    std::getline(head, line);
    // In "HTTP/1.1 200 OK" the status starts at offset 9. The line still ends in '\r' here, so
    // even "HTTP/1.1 200" without a reason phrase has 13 characters and passes the test.
    if (line.size() > 12) r.status = std::atoi(line.c_str() + 9);
    while (std::getline(head, line)) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      auto colon = line.find(':');
      if (colon == std::string::npos) continue;
      std::string name = line.substr(0, colon);
      // Lower-cased so the lookups below work however the server writes the names. The cast to
      // unsigned char matters because tolower is undefined for negative values.
      for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      std::string value = line.substr(colon + 1);
      while (!value.empty() && value[0] == ' ') value.erase(0, 1);
      r.headers[name] = value;
    }
    std::size_t length = r.headers.count("content-length") ? std::stoul(r.headers["content-length"]) : 0;
    // The 4 is the blank line's "\r\n\r\n". With header_end 80 and length 20, reading goes on
    // until 104 bytes are there; if time runs out first, the body comes back short.
    while (buffer_.size() < header_end + 4 + length) {
      if (!Fill(deadline)) break;
    }
    r.body = buffer_.substr(header_end + 4, length);
    // Removes just this response, so bytes of a following one stay for the next Read. The min
    // covers a body that was cut short.
    buffer_.erase(0, std::min(buffer_.size(), header_end + 4 + length));
    r.closed = r.headers.count("connection") && r.headers["connection"] == "close";
    return r;
  }

  // True when the server closes the connection within `timeout_ms` (reading what comes).
  bool ClosedWithin(int timeout_ms) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    // Fill returns false both at the deadline and at the end of the connection; eof_ tells the two
    // apart.
    while (Fill(deadline)) {
    }
    return eof_;
  }

  // Content-Length is added here, so callers pass only extra headers. An explicit empty list sends
  // the request without the CLEARANCE header.
  HttpResult Post(const std::string& path, const std::string& body,
                  const std::vector<std::string>& headers = {"CLEARANCE: " + kClearance}) {
    std::string req = "POST " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\n";
    for (const auto& h : headers) req += h + "\r\n";
    req += "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
    if (!Send(req)) return {};
    return Read();
  }

  HttpResult Get(const std::string& path) {
    if (!Send("GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n")) return {};
    return Read();
  }

 private:
  // Waits for one chunk and appends it to buffer_. False means nothing was added; eof_ is set only
  // when recv reported the end or an error, not on a timeout.
  bool Fill(std::chrono::steady_clock::time_point deadline) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
    // Needed before poll, which takes a negative timeout as "wait forever".
    if (left <= 0) return false;
    pollfd p{fd_, POLLIN, 0};
    if (::poll(&p, 1, static_cast<int>(left)) <= 0) return false;
    char chunk[16384];
    ssize_t n = ::recv(fd_, chunk, sizeof chunk, 0);
    if (n <= 0) {
      eof_ = true;
      return false;
    }
    buffer_.append(chunk, static_cast<std::size_t>(n));
    return true;
  }

  int fd_ = -1;
  std::string buffer_;
  bool eof_ = false;
};

// The real server binary, started with its ports on free loopback ports.
class ServerProcess {
 public:
  // Starts the child and returns once both ports are known, the child has ended, or about 10 s
  // (1000 waits of 10 ms) have passed. Check ready() afterwards.
  ServerProcess(const std::string& data_dir, std::vector<std::string> extra = {}) : dir_(data_dir) {
    std::filesystem::create_directories(dir_);
    port_file_ = dir_ + "/port";
    admin_file_ = dir_ + "/admin-port";
    // Port files from an earlier server in the same folder would be taken for this one's. The data
    // folder stays, so a restart finds its data again.
    std::filesystem::remove(port_file_);
    std::filesystem::remove(admin_file_);
    // Port 0 lets the system choose free ports, and the port files tell which ones it chose.
    std::vector<std::string> args = {RANKS_SERVER_BINARY,   "--listen",  "127.0.0.1:0",   "--admin",
                                     "127.0.0.1:0",         "--port-file", port_file_,    "--admin-port-file",
                                     admin_file_,           "--data-dir", dir_ + "/data", "--names",
                                     RANKS_NAMES_FILE,      "--threads", "2"};
    args.insert(args.end(), extra.begin(), extra.end());
    log_ = dir_ + "/server.log";
    pid_ = ::fork();
    if (pid_ == 0) {
      // Appending keeps the output of earlier servers started in the same folder.
      int fd = ::open(log_.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
      ::dup2(fd, 2);
      ::dup2(fd, 1);
      std::vector<char*> argv;
      // execv wants pointers into writable strings and a null pointer at the end; args outlives
      // them.
      for (auto& a : args) argv.push_back(a.data());
      argv.push_back(nullptr);
      ::execv(argv[0], argv.data());
      ::_exit(127);
    }
    // The port file appears once the server is ready.
    for (int i = 0; i < 1000 && Alive(); ++i) {
      std::string p = ReadFile(port_file_), a = ReadFile(admin_file_);
      if (!p.empty() && !a.empty()) {
        port_ = std::stoi(p);
        admin_port_ = std::stoi(a);
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }
  ~ServerProcess() { Stop(); }

  // Also collects the child's exit status, which waitpid hands out only once. Clearing pid_ then
  // keeps later calls from using a number the system may give to another process.
  bool Alive() {
    if (pid_ <= 0) return false;
    int status;
    pid_t r = ::waitpid(pid_, &status, WNOHANG);
    if (r == pid_) {
      status_ = status;
      pid_ = -1;
      return false;
    }
    return true;
  }
  // SIGTERM and wait (at most ~10 s, then SIGKILL); the exit status as from waitpid.
  int Stop() {
    // Once the child has been collected this is skipped, so a second Stop, or the destructor after
    // one, just returns the stored status.
    if (pid_ > 0) {
      ::kill(pid_, SIGTERM);
      for (int i = 0; i < 1000; ++i) {
        if (!Alive()) return status_;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      }
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, &status_, 0);
      pid_ = -1;
    }
    return status_;
  }
  void Signal(int sig) {
    // The guard matters: kill with -1 would signal every process the user may signal.
    if (pid_ > 0) ::kill(pid_, sig);
  }
  int port() const { return port_; }
  int admin_port() const { return admin_port_; }
  bool ready() const { return port_ > 0; }
  std::string log() const { return ReadFile(log_); }

 private:
  std::string dir_, port_file_, admin_file_, log_;
  pid_t pid_ = -1;
  // Stays -1 until the child's exit has been collected.
  int status_ = -1;
  int port_ = 0, admin_port_ = 0;
};

}  // namespace ranks::test
