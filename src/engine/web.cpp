#include "engine/web.h"

#include <curl/curl.h>
#include <dlfcn.h>
#include <sys/socket.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <memory>
#include <string>
#include <type_traits>

namespace engine {

const char* WebErrorName(WebError e) {
  switch (e) {
    case WebError::None: return "none";
    case WebError::BadRequest: return "bad request";
    case WebError::Connection: return "connection";
    case WebError::BadReply: return "bad reply";
    case WebError::Timeout: return "time-out";
    case WebError::TooLarge: return "reply too large";
  }
  return "?";
}

namespace {

// Never sent through a proxy: the loopback address is this machine.
constexpr const char* kNoProxy = "127.0.0.1,localhost,::1";
constexpr double kDefaultTimeout = 10;
// At most this much of one reply is taken in per Poll, so a long reply is spread over
// frames instead of costing one frame a megabyte of copying.
constexpr std::size_t kBytesPerPoll = 64 * 1024;
// And the kernel holds little more than that for us: closing a socket with megabytes
// queued (a server that sends too much) is itself a long call.
constexpr int kReceiveBuffer = 128 * 1024;

int SetSocketOptions(void*, curl_socket_t fd, curlsocktype purpose) {
  if (purpose == CURLSOCKTYPE_IPCXN) setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &kReceiveBuffer, sizeof kReceiveBuffer);
  return CURL_SOCKOPT_OK;
}

// libcurl is opened at the first request, not linked: with its TLS, Kerberos and LDAP
// libraries it cost every start of the game about 11 ms, and most runs (tests, scripts, a
// game with no ranking server set) never make a request.
struct CurlApi {
  CURLcode (*global_init)(long);
  CURL* (*easy_init)();
  CURLcode (*easy_setopt)(CURL*, CURLoption, ...);
  CURLcode (*easy_getinfo)(CURL*, CURLINFO, ...);
  void (*easy_cleanup)(CURL*);
  CURLcode (*easy_pause)(CURL*, int);
  const char* (*easy_strerror)(CURLcode);
  curl_slist* (*slist_append)(curl_slist*, const char*);
  void (*slist_free_all)(curl_slist*);
  CURLM* (*multi_init)();
  CURLMcode (*multi_add_handle)(CURLM*, CURL*);
  CURLMcode (*multi_remove_handle)(CURLM*, CURL*);
  CURLMcode (*multi_perform)(CURLM*, int*);
  CURLMsg* (*multi_info_read)(CURLM*, int*);
};

constexpr const char* kCurlLibrary = "libcurl.so.4";
CurlApi curl;  // filled by OpenCurl

// Opens libcurl and sets it up, once; false (with why) when it cannot be used.
bool OpenCurl(std::string& why) {
  static bool tried = false, ok = false;
  static std::string failure;
  if (!tried) {
    tried = true;
    void* lib = ::dlopen(kCurlLibrary, RTLD_NOW | RTLD_LOCAL);
    if (!lib) {
      const char* e = ::dlerror();
      failure = std::string("no web library (") + (e ? e : kCurlLibrary) + ")";
    } else {
      ok = true;
      auto find = [&](auto& fn, const char* name) {
        fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(::dlsym(lib, name));
        if (!fn && ok) {
          ok = false;
          failure = std::string("the web library lacks ") + name;
        }
      };
      find(curl.global_init, "curl_global_init");
      find(curl.easy_init, "curl_easy_init");
      find(curl.easy_setopt, "curl_easy_setopt");
      find(curl.easy_getinfo, "curl_easy_getinfo");
      find(curl.easy_cleanup, "curl_easy_cleanup");
      find(curl.easy_pause, "curl_easy_pause");
      find(curl.easy_strerror, "curl_easy_strerror");
      find(curl.slist_append, "curl_slist_append");
      find(curl.slist_free_all, "curl_slist_free_all");
      find(curl.multi_init, "curl_multi_init");
      find(curl.multi_add_handle, "curl_multi_add_handle");
      find(curl.multi_remove_handle, "curl_multi_remove_handle");
      find(curl.multi_perform, "curl_multi_perform");
      find(curl.multi_info_read, "curl_multi_info_read");
      // The TLS library's set-up is not free either: here, with the first request.
      if (ok && curl.global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
        ok = false;
        failure = "the web library did not start";
      }
    }
  }
  if (!ok) why = failure;
  return ok;
}

struct Transfer {
  WebRequestId id = 0;
  CURL* easy = nullptr;
  curl_slist* headers = nullptr;
  std::string body;  // the request body; curl reads it in place
  std::size_t cap = 0;
  bool overflowed = false;
  bool paused = false;           // this Poll's share is taken; continue at the next
  std::size_t takenThisPoll = 0;
  bool finished = false;  // `reply` holds the outcome
  WebReply reply;
  Web::Callback done;
  char errorText[CURL_ERROR_SIZE] = {};

  ~Transfer() {
    if (easy) curl.easy_cleanup(easy);
    if (headers) curl.slist_free_all(headers);
  }
};

std::size_t Receive(char* data, std::size_t size, std::size_t count, void* user) {
  auto* t = static_cast<Transfer*>(user);
  std::size_t n = size * count;
  if (t->reply.body.size() + n > t->cap) {
    t->overflowed = true;
    return 0;  // curl stops the transfer with a write error
  }
  if (t->takenThisPoll >= kBytesPerPoll) {
    t->paused = true;
    return CURL_WRITEFUNC_PAUSE;  // curl keeps this piece and hands it over again
  }
  t->takenThisPoll += n;
  t->reply.body.append(data, n);
  return n;
}

bool StartsWithNoCase(std::string_view s, std::string_view prefix) {
  if (s.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
  return true;
}

// A header that could split into two lines (or end the header block) is refused.
bool SafeHeader(const std::string& name, const std::string& value) {
  if (name.empty()) return false;
  for (char c : name)
    if (c == ':' || static_cast<unsigned char>(c) <= ' ' || c == 0x7f) return false;
  for (char c : value)
    if (c == '\r' || c == '\n' || c == '\0') return false;
  return true;
}

WebError ErrorOf(CURLcode code, bool overflowed) {
  switch (code) {
    case CURLE_OK: return WebError::None;
    case CURLE_OPERATION_TIMEDOUT: return WebError::Timeout;
    case CURLE_FILESIZE_EXCEEDED: return WebError::TooLarge;
    case CURLE_WRITE_ERROR: return overflowed ? WebError::TooLarge : WebError::Connection;
    case CURLE_URL_MALFORMAT: return WebError::BadRequest;
    // The address's scheme is checked before sending, so an unsupported protocol here is
    // an answer without a status line ("HTTP/0.9").
    case CURLE_UNSUPPORTED_PROTOCOL:
    case CURLE_WEIRD_SERVER_REPLY:
    case CURLE_BAD_CONTENT_ENCODING:
    case CURLE_HTTP2:
    case CURLE_HTTP2_STREAM: return WebError::BadReply;
    default: return WebError::Connection;
  }
}

class Client {
 public:
  WebRequestId Post(WebRequest request, Web::Callback done) {
    auto t = std::make_unique<Transfer>();
    t->id = next_++;
    t->done = std::move(done);
    t->cap = request.maxReplyBytes;
    WebRequestId id = t->id;
    if (std::string why; !OpenCurl(why)) {
      t->finished = true;  // reported at the next Poll, like any other outcome
      t->reply.error = WebError::Connection;
      t->reply.detail = why;
      transfers_.push_back(std::move(t));
      return id;
    }
    if (!Prepare(*t, request)) {
      t->finished = true;  // reported at the next Poll, like any other outcome
      t->reply.error = WebError::BadRequest;
      transfers_.push_back(std::move(t));
      return id;
    }
    if (!multi_) multi_ = curl.multi_init();
    if (!multi_ || curl.multi_add_handle(multi_, t->easy) != CURLM_OK) {
      t->finished = true;
      t->reply.error = WebError::Connection;
      t->reply.detail = "the transfer could not be started";
    }
    transfers_.push_back(std::move(t));
    return id;
  }

  void Cancel(WebRequestId id) {
    if (id == 0) return;
    for (auto& t : delivering_)
      if (t && t->id == id) t->done = nullptr;
    auto it = std::find_if(transfers_.begin(), transfers_.end(), [id](auto& t) { return t->id == id; });
    if (it == transfers_.end()) return;
    Detach(**it);
    transfers_.erase(it);
  }

  void Poll() {
    if (polling_ || transfers_.empty()) return;
    polling_ = true;
    if (multi_) {
      for (auto& t : transfers_) {
        t->takenThisPoll = 0;
        if (t->paused && !t->finished) {
          t->paused = false;
          curl.easy_pause(t->easy, CURLPAUSE_CONT);
        }
      }
      int running = 0;
      curl.multi_perform(multi_, &running);
      int left = 0;
      while (CURLMsg* msg = curl.multi_info_read(multi_, &left)) {
        if (msg->msg != CURLMSG_DONE) continue;
        Transfer* t = nullptr;
        curl.easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, reinterpret_cast<char**>(&t));
        if (t) Finish(*t, msg->data.result);
      }
    }
    // Take the finished ones out before calling anything: callbacks may post and cancel.
    for (auto& t : transfers_)
      if (t->finished) {
        Detach(*t);
        delivering_.push_back(std::move(t));
      }
    std::erase(transfers_, nullptr);
    for (std::size_t i = 0; i < delivering_.size(); ++i) {
      Web::Callback done = std::move(delivering_[i]->done);
      if (done) done(delivering_[i]->reply);
    }
    delivering_.clear();
    polling_ = false;
  }

  std::size_t Pending() const { return transfers_.size(); }

 private:
  bool Prepare(Transfer& t, WebRequest& request) {
    if (!Web::IsWebAddress(request.url)) {
      t.reply.detail = "not an http or https address";
      return false;
    }
    for (auto& [name, value] : request.headers) {
      if (!SafeHeader(name, value)) {
        t.reply.detail = "a header name or value that is not one line";
        return false;
      }
      t.headers = curl.slist_append(t.headers, (name + ": " + value).c_str());
    }
    // No "Expect: 100-continue" round trip before the body.
    t.headers = curl.slist_append(t.headers, "Expect:");
    t.body = std::move(request.body);
    double seconds = request.timeoutSeconds > 0 && std::isfinite(request.timeoutSeconds)
                         ? request.timeoutSeconds
                         : kDefaultTimeout;  // a request never waits for ever
    long timeoutMs = std::max(1L, static_cast<long>(std::lround(std::min(seconds, 86400.0) * 1000)));

    t.easy = curl.easy_init();
    if (!t.easy) {
      t.reply.detail = "the transfer could not be made";
      return false;
    }
    CURL* e = t.easy;
    curl.easy_setopt(e, CURLOPT_PRIVATE, &t);
    curl.easy_setopt(e, CURLOPT_ERRORBUFFER, t.errorText);
    curl.easy_setopt(e, CURLOPT_URL, request.url.c_str());
    curl.easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    curl.easy_setopt(e, CURLOPT_NOPROXY, kNoProxy);
    curl.easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl.easy_setopt(e, CURLOPT_POST, 1L);
    curl.easy_setopt(e, CURLOPT_POSTFIELDS, t.body.data());
    curl.easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(t.body.size()));
    curl.easy_setopt(e, CURLOPT_HTTPHEADER, t.headers);
    curl.easy_setopt(e, CURLOPT_TIMEOUT_MS, timeoutMs);
    curl.easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(t.cap));
    curl.easy_setopt(e, CURLOPT_SOCKOPTFUNCTION, SetSocketOptions);
    curl.easy_setopt(e, CURLOPT_WRITEFUNCTION, Receive);
    curl.easy_setopt(e, CURLOPT_WRITEDATA, &t);
    return true;
  }

  void Finish(Transfer& t, CURLcode code) {
    t.finished = true;
    t.reply.error = ErrorOf(code, t.overflowed);
    long status = 0;
    curl.easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &status);
    t.reply.status = status;
    if (t.reply.error != WebError::None) {
      t.reply.body.clear();
      t.reply.body.shrink_to_fit();
      t.reply.detail = t.errorText[0] ? t.errorText : curl.easy_strerror(code);
    }
  }

  // Takes the transfer out of the multi handle (it may still be destroyed later).
  void Detach(Transfer& t) {
    if (t.easy && multi_) curl.multi_remove_handle(multi_, t.easy);
  }

  CURLM* multi_ = nullptr;
  std::vector<std::unique_ptr<Transfer>> transfers_;
  std::vector<std::unique_ptr<Transfer>> delivering_;
  WebRequestId next_ = 1;
  bool polling_ = false;
};

// Never destroyed: routines and components that cancel their requests may go during the
// program's exit, after any static of ours would have.
Client& TheClient() {
  static Client* client = new Client;
  return *client;
}

}  // namespace

namespace Web {
bool IsWebAddress(std::string_view url) { return StartsWithNoCase(url, "http://") || StartsWithNoCase(url, "https://"); }
WebRequestId Post(WebRequest request, Callback done) { return TheClient().Post(std::move(request), std::move(done)); }
void Cancel(WebRequestId id) { TheClient().Cancel(id); }
void Poll() { TheClient().Poll(); }
std::size_t Pending() { return TheClient().Pending(); }
}  // namespace Web

Routine PostAndWait(WebRequest request, WebReply& reply) {
  struct CancelOnExit {
    WebRequestId id = 0;
    ~CancelOnExit() { Web::Cancel(id); }
  } request_guard;
  bool ended = false;
  request_guard.id = Web::Post(std::move(request), [&reply, &ended](const WebReply& r) {
    reply = r;
    ended = true;
  });
  auto hasEnded = [&ended] { return ended; };
  co_await WaitUntil(hasEnded);
}

}  // namespace engine
