// Web requests: asynchronous HTTP(S) POST on the main thread, never blocking a frame.
//
//   WebRequest r{.url = "http://127.0.0.1:7480/ranks/", .body = text,
//                .headers = {{"Content-Type", "application/json"}}};
//   Web::Post(std::move(r), [](const WebReply& reply) { if (reply.ok()) ... });
//
// or, from a routine:
//
//   WebReply reply;
//   co_await PostAndWait(std::move(r), reply);
//
// Transfers advance only in Web::Poll, which the scene's frame loop calls once per frame
// (before physics and Updates), so completions and the routines waiting on them run in the
// frame in which the reply arrived. Poll does only the work that is ready: it never waits on
// a socket. Every request ends exactly once: with a reply, a transport error, its time-out,
// or a cancel (which calls nothing).
//
// A completion callback runs inside Poll; it may post or cancel other requests. The
// callback must not outlive what it captures: cancel the request when its owner goes, or
// use PostAndWait, whose request is cancelled when the waiting routine is stopped.
#pragma once
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/routine.h"

namespace engine {

enum class WebError {
  None,         // the server answered; see the status
  BadRequest,   // refused before sending: not an http(s) URL, or a header with a line break
  Connection,   // no connection, or the connection dropped or broke mid-reply
  BadReply,     // what came back is not HTTP
  Timeout,      // the total time-out passed before the reply was complete
  TooLarge,     // the reply is longer than the request's cap
};
const char* WebErrorName(WebError e);

struct WebRequest {
  std::string url;   // http:// or https://
  std::string body;  // sent as it is
  std::vector<std::pair<std::string, std::string>> headers;
  double timeoutSeconds = 10;                 // whole transfer, connecting included
  std::size_t maxReplyBytes = 1024 * 1024;    // a longer reply is TooLarge, not memory
};

struct WebReply {
  WebError error = WebError::None;
  long status = 0;         // HTTP status; 0 when the server never answered
  std::string body;        // the reply's body (empty on a transport error)
  std::string detail;      // the transport's own message on an error, for the log
  // The server answered with status 200.
  bool ok() const { return error == WebError::None && status == 200; }
};

// Identifies a posted request; 0 is "none". Cancelling a finished request does nothing.
using WebRequestId = unsigned long long;

namespace Web {
// Whether `url` starts with http:// or https:// (any case): the only addresses Post takes.
bool IsWebAddress(std::string_view url);

using Callback = std::function<void(const WebReply&)>;

// Starts a POST; `done` runs once, from a later Poll. A request refused at once (BadRequest)
// is still reported from Poll, never from inside Post.
WebRequestId Post(WebRequest request, Callback done);
// Drops a request in flight; its callback is not called.
void Cancel(WebRequestId id);
// Advances every transfer without waiting and runs the callbacks of those that ended.
void Poll();
// Requests posted and not yet reported or cancelled.
std::size_t Pending();
}  // namespace Web

// A routine that posts `request` and waits until it ends, writing the outcome to `reply`.
// Stopping the routine (or its owner going away) cancels the request.
Routine PostAndWait(WebRequest request, WebReply& reply);

}  // namespace engine
