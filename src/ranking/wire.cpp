/*
 * Writes the ranking requests and reads the replies. A request is built between Open and Close,
 * which hold the two nested objects the calls share, so each builder adds only its own members.
 * Replies are parsed without exceptions and types are tested before conversion, so malformed input
 * ends in nullopt, false or a skipped row. A bad row costs only itself, while a missing "data"
 * refuses the whole log-in or ranking reply.
 */
#include "ranking/wire.h"

#include <limits>
#include <nlohmann/json.hpp>

#include "engine/json_wire.h"

namespace ranking {

namespace {

using nlohmann::json;

// Leaves both objects open for the caller to add members; Close must follow to end them.
engine::JsonWriter& Open(engine::JsonWriter& w, RPC rpc) {
  return w.BeginObject().Key("data").BeginObject().Key("rpc").Number(static_cast<int>(rpc));
}

std::string Close(engine::JsonWriter& w) {
  w.EndObject().EndObject();
  return w.text();
}

std::optional<json> ParseObject(std::string_view text) {
  json doc = json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (doc.is_discarded() || !doc.is_object()) return std::nullopt;
  return doc;
}

// A text member: a string as it is, an integer in decimal.
std::optional<std::string> Text(const json& object, const char* key) {
  auto it = object.find(key);
  if (it == object.end()) return std::nullopt;
  if (it->is_string()) return it->get<std::string>();
  // Unsigned comes first because is_number_integer() is true for unsigned values too, and
  // 18446744073709551615 read as long long would turn into -1.
  if (it->is_number_unsigned()) return std::to_string(it->get<unsigned long long>());
  if (it->is_number_integer()) return std::to_string(it->get<long long>());
  return std::nullopt;
}

std::optional<int> Score(const json& object) {
  auto it = object.find("score");
  if (it == object.end() || !it->is_number_integer()) return std::nullopt;
  // Compared in its own type before narrowing: 3000000000 is above 2147483647 and is refused
  // instead of wrapping to a negative score.
  if (it->is_number_unsigned()) {
    auto v = it->get<unsigned long long>();
    if (v > static_cast<unsigned long long>(std::numeric_limits<int>::max())) return std::nullopt;
    return static_cast<int>(v);
  }
  auto v = it->get<long long>();
  if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) return std::nullopt;
  return static_cast<int>(v);
}

}  // namespace

std::string LoginJson(std::string_view deviceID, std::string_view avatarID, std::string_view nickName) {
  engine::JsonWriter w;
  Open(w, RPC::Login).Key("deviceID").String(deviceID).Key("avatarID").String(avatarID).Key("nickName").String(nickName);
  return Close(w);
}

std::string UploadScoreJson(std::string_view deviceID, long long score) {
  engine::JsonWriter w;
  Open(w, RPC::UploadMaxScore).Key("deviceID").String(deviceID).Key("score").String(std::to_string(score));
  return Close(w);
}

std::string WorldRankingsJson(long long rankIndex) {
  engine::JsonWriter w;
  Open(w, RPC::WorldRankings).Key("rankIndex").Number(rankIndex);
  return Close(w);
}

std::optional<int> ParseAvatarID(std::string_view text) {
  // The size test comes first, so text[0] is not read from an empty text; "05" and "6" fail as
  // well.
  if (text.size() != 1 || text[0] < '0' || text[0] > '5') return std::nullopt;
  return text[0] - '0';
}

std::optional<LoginReply> ParseLoginReply(std::string_view text) {
  auto doc = ParseObject(text);
  if (!doc) return std::nullopt;
  auto data = doc->find("data");
  if (data == doc->end() || !data->is_object()) return std::nullopt;
  // Only presence is asked here, so a null "score" passes. Of the five, "deviceID" alone must also
  // be readable as text.
  for (const char* key : {"avatarID", "deviceID", "nickName", "score", "rankIndex"})
    if (!data->contains(key)) return std::nullopt;
  auto deviceID = Text(*data, "deviceID");
  if (!deviceID) return std::nullopt;
  LoginReply reply{*deviceID, std::nullopt};
  // An unusable avatar does not refuse the log-in; the field stays nullopt.
  if (auto avatar = Text(*data, "avatarID")) reply.avatarID = ParseAvatarID(*avatar);
  return reply;
}

bool ParseUploadReply(std::string_view text) {
  // Even a bare null or 3 counts as an answer, but an empty body does not parse and fails.
  return !json::parse(text, nullptr, /*allow_exceptions=*/false).is_discarded();
}

std::optional<WorldReply> ParseWorldReply(std::string_view text) {
  auto doc = ParseObject(text);
  if (!doc) return std::nullopt;
  auto data = doc->find("data");
  if (data == doc->end() || !data->is_array()) return std::nullopt;
  WorldReply reply;
  // Taken from the array, not from the rows kept, so a page whose rows are all skipped is not
  // mistaken for the end.
  reply.end = data->empty();
  for (const json& row : *data) {
    if (!row.is_object()) {
      ++reply.skipped;
      continue;
    }
    auto rankIndex = Text(row, "rankIndex");
    auto avatarID = Text(row, "avatarID");
    auto nickName = Text(row, "nickName");
    auto score = Score(row);
    // ParseAvatarID only checks the range here; the row keeps the avatar as text.
    if (!rankIndex || !avatarID || !ParseAvatarID(*avatarID) || !nickName || !score) {
      ++reply.skipped;
      continue;
    }
    reply.rows.push_back({std::move(*rankIndex), std::move(*avatarID), std::move(*nickName), *score});
  }
  return reply;
}

}  // namespace ranking
