/*
 * Turns a request body into a `Request`, or into a `DecodeError` whose message names the member at
 * fault. `DecodeRequest` checks from the outside in: the JSON, the `data` object, the call number,
 * then the members of that call, and it stops at the first fault. The helpers return null or false
 * after filling the caller's `err`, which the caller then returns. Only the fields of the decoded
 * call are set; the others keep their defaults.
 */
#include "ranks/codec.h"

#include "ranks/json.h"

namespace ranks {
namespace {

DecodeError Err(std::string m) { return DecodeError{std::move(m)}; }

// The result points into the parsed document, so it is valid only as long as that document lives;
// callers copy the text they keep.
const json::Value* StringMember(const json::Value& data, const char* name, DecodeError* err) {
  const json::Value* v = data.Find(name);
  if (!v) {
    *err = Err(std::string("\"") + name + "\" is missing");
    return nullptr;
  }
  if (!v->IsString()) {
    *err = Err(std::string("\"") + name + "\" must be a string");
    return nullptr;
  }
  return v;
}

bool DeviceId(const json::Value& data, Request& r, DecodeError* err) {
  const json::Value* v = StringMember(data, "deviceID", err);
  if (!v) return false;
  // "-1" is the client's mark of an identity that was never set up.
  if (v->text.empty() || v->text == "-1") {
    *err = Err("\"deviceID\" is not set");
    return false;
  }
  // The limit counts bytes, not characters: 128 bytes pass, 129 do not, and UTF-8 text beyond
  // ASCII reaches it with fewer characters.
  if (v->text.size() > kMaxDeviceId) {
    *err = Err("\"deviceID\" is longer than 128 bytes");
    return false;
  }
  r.device_id = v->text;
  return true;
}

}  // namespace

std::variant<Request, DecodeError> DecodeRequest(std::string_view body, std::uint32_t score_cap) {
  std::string why;
  auto doc = json::Parse(body, &why, json::Limits{.max_depth = 3});
  if (!doc) return Err("malformed JSON: " + why);
  if (!doc->IsObject()) return Err("the body must be a JSON object");
  const json::Value* data = doc->Find("data");
  if (!data || !data->IsObject()) return Err("\"data\" must be an object");
  const json::Value* rpc = data->Find("rpc");
  if (!rpc) return Err("\"rpc\" is missing");
  auto rpc_value = rpc->AsInteger();
  if (!rpc_value) return Err("\"rpc\" must be an integer");

  Request r;
  DecodeError err;
  switch (*rpc_value) {
    case static_cast<int>(Rpc::Login): {
      r.rpc = Rpc::Login;
      if (!DeviceId(*data, r, &err)) return err;
      const json::Value* avatar = StringMember(*data, "avatarID", &err);
      if (!avatar) return err;
      // The length is tested first, so an empty string never has its first character read and "10"
      // is refused rather than taken as 1.
      if (avatar->text.size() != 1 || avatar->text[0] < '0' || avatar->text[0] > '5') {
        return Err("\"avatarID\" must be \"0\" to \"5\"");
      }
      r.avatar = static_cast<std::uint8_t>(avatar->text[0] - '0');
      const json::Value* nick = StringMember(*data, "nickName", &err);
      if (!nick) return err;
      r.nick_name = nick->text;
      return r;
    }
    case static_cast<int>(Rpc::UploadMaxScore): {
      r.rpc = Rpc::UploadMaxScore;
      if (!DeviceId(*data, r, &err)) return err;
      const json::Value* score = StringMember(*data, "score", &err);
      if (!score) return err;
      const std::string& s = score->text;
      // At most ten digits keep the sum within 64 bits. A lone "0" passes, while "007" and "" do
      // not. For "250" the loop goes through 2, 25 and 250; after a fault it stops adding up.
      bool digits = !s.empty() && s.size() <= 10 && (s.size() == 1 || s[0] != '0');
      std::uint64_t value = 0;
      for (char c : s) {
        if (c < '0' || c > '9') digits = false;
        if (digits) value = value * 10 + static_cast<std::uint64_t>(c - '0');
      }
      if (!digits) return Err("\"score\" must be a decimal number without sign or leading zeros");
      // Ten digits can exceed 32 bits, so this must stay ahead of the cast below: a value within
      // the 32-bit cap is known to fit.
      if (value > score_cap) return Err("\"score\" is above " + std::to_string(score_cap));
      r.score = static_cast<std::uint32_t>(value);
      return r;
    }
    case static_cast<int>(Rpc::WorldRankings): {
      r.rpc = Rpc::WorldRankings;
      const json::Value* index = data->Find("rankIndex");
      if (!index) return Err("\"rankIndex\" is missing");
      auto i = index->AsInteger();
      // The range is checked on the parsed integer before it is narrowed to int.
      if (!i || *i < 0 || *i >= kWorldRows) return Err("\"rankIndex\" must be an integer from 0 to 99");
      r.rank_index = static_cast<int>(*i);
      return r;
    }
    default:
      return Err("unknown \"rpc\" " + std::to_string(*rpc_value));
  }
}

std::string ErrorBody(std::string_view code, std::string_view message) {
  std::string out = "{\"error\":";
  // `AppendString` writes the quotes and escapes too, so a message that itself contains quotes
  // still gives valid JSON.
  json::AppendString(out, code);
  out += ",\"message\":";
  json::AppendString(out, message);
  out += '}';
  return out;
}

}  // namespace ranks
