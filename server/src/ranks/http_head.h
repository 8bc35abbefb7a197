// The status line and fields an answer of the server starts with: the same few fields for
// every answer, so they are written here instead of by a general HTTP serializer, and the
// world page can keep whole answers ready to send.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace ranks {

// Appends "HTTP/1.1 <status> <reason>", Server, Content-Type, Content-Length, Retry-After
// when `retry_after` > 0, "Connection: close" when `close`, and the blank line.
void AppendHead(std::string& out, int status, std::string_view content_type, std::size_t content_length,
                int retry_after, bool close);

}  // namespace ranks
