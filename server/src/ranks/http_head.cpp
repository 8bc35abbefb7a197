/*
 * Writes the head of an HTTP/1.1 answer by appending to the caller's string, so its capacity can
 * be reused from one answer to the next. The body is not added here; the caller must pass its
 * exact length.
 */
#include "ranks/http_head.h"

#include <ostream>  // the Beast header below needs it first

#include <boost/beast/http/status.hpp>
#include <charconv>

namespace ranks {

namespace {

template <typename N>
void AppendNumber(std::string& out, N value) {
  // The longest 64-bit number has 20 characters, so `to_chars` cannot run out of room.
  char digits[24];
  auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  out.append(digits, end);
}

}  // namespace

void AppendHead(std::string& out, int status, std::string_view content_type, std::size_t content_length,
                int retry_after, bool close) {
  namespace http = boost::beast::http;
  out += "HTTP/1.1 ";
  AppendNumber(out, status);
  out += ' ';
  out += http::obsolete_reason(static_cast<http::status>(status));
  out += "\r\nServer: rollrun-ranks\r\nContent-Type: ";
  out += content_type;
  out += "\r\nContent-Length: ";
  AppendNumber(out, content_length);
  if (retry_after > 0) {
    out += "\r\nRetry-After: ";
    AppendNumber(out, retry_after);
  }
  if (close) out += "\r\nConnection: close";
  // Each field starts with its own line break, so this ends the last field and adds the blank
  // line.
  out += "\r\n\r\n";
}

}  // namespace ranks
