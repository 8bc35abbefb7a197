/*
 * Builds the ranking settings in layers and turns them into requests. Loading starts from the
 * struct's defaults, lets the JSON file replace single members, then applies at most one URL
 * override, the argument before the environment variable. A URL from any of these places goes
 * through the same check, which leaves the base URL empty when the scheme is wrong. The command
 * line's URL waits in a process-wide slot that the loader does not read itself, so a caller has to
 * pass it in.
 */
#include "ranking/settings.h"

#include <cmath>
#include <cstdlib>
#include <nlohmann/json.hpp>

#include "engine/assets.h"
#include "engine/log.h"

namespace ranking {

namespace {

// Keeps `url` as the base URL when it is empty or http(s); otherwise no server.
void SetBaseUrl(RankingSettings& s, std::string url, std::string_view where) {
  // An empty URL passes without an error, since it is the way to ask for no server.
  if (!url.empty() && !engine::Web::IsWebAddress(url)) {
    engine::Debug::LogError(std::string(where) + ": the ranking server's URL \"" + url +
                            "\" is not http:// or https://; no ranking requests are made");
    url.clear();
  }
  s.baseUrl = std::move(url);
}

}  // namespace

std::string RankingSettings::url() const {
  if (baseUrl.empty()) return {};
  std::string out = baseUrl;
  while (!out.empty() && out.back() == '/') out.pop_back();
  if (path.empty() || path.front() != '/') out += '/';
  return out + path;
}

RankingSettings ParseRankingSettings(std::string_view text, std::string_view where) {
  RankingSettings s;
  const std::string at(where);
  // With exceptions off, a syntax error comes back as a discarded value, which the next test
  // catches.
  nlohmann::json doc = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (doc.is_discarded() || !doc.is_object()) {
    engine::Debug::LogError(at + ": not a JSON object; the ranking settings keep their defaults");
    return s;
  }
  auto text_member = [&](const char* key, auto apply) {
    auto it = doc.find(key);
    if (it == doc.end()) return;
    if (!it->is_string()) {
      engine::Debug::LogError(at + ": \"" + key + "\" must be a string; it keeps its default");
      return;
    }
    apply(it->get<std::string>());
  };
  text_member("baseUrl", [&](std::string v) { SetBaseUrl(s, std::move(v), at); });
  text_member("path", [&](std::string v) { s.path = std::move(v); });
  text_member("clearance", [&](std::string v) { s.clearance = std::move(v); });
  if (auto it = doc.find("timeoutSeconds"); it != doc.end()) {
    // The type is tested first because get<double>() throws on a value that is not a number.
    if (it->is_number() && it->get<double>() > 0 && std::isfinite(it->get<double>()))
      s.timeoutSeconds = it->get<double>();
    else
      engine::Debug::LogError(at + ": \"timeoutSeconds\" must be a number above 0; it stays " +
                              std::to_string(static_cast<int>(s.timeoutSeconds)));
  }
  return s;
}

namespace {
std::optional<std::string>& CommandLineUrlSlot() {
  static std::optional<std::string> url;
  return url;
}
}  // namespace

void SetCommandLineUrl(std::optional<std::string> url) { CommandLineUrlSlot() = std::move(url); }
const std::optional<std::string>& CommandLineUrl() { return CommandLineUrlSlot(); }

RankingSettings LoadRankingSettings(std::optional<std::string> commandLineUrl) {
  RankingSettings s;
  if (auto text = engine::ReadAssetText(kSettingsAsset)) s = ParseRankingSettings(*text, engine::AssetPath(kSettingsAsset));
  // An override counts even when it is empty or refused: either way the file's URL is gone, and a
  // bad argument does not fall back to the variable.
  if (commandLineUrl) {
    SetBaseUrl(s, std::move(*commandLineUrl), "the command line");
  } else if (const char* env = std::getenv(kUrlVariable)) {
    SetBaseUrl(s, env, kUrlVariable);
  }
  return s;
}

engine::WebRequest MakeRequest(const RankingSettings& settings, std::string body) {
  engine::WebRequest r;
  r.url = settings.url();
  r.body = std::move(body);
  r.headers = {{"Content-Type", "application/json"}, {"CLEARANCE", settings.clearance}};
  r.timeoutSeconds = settings.timeoutSeconds;
  return r;
}

}  // namespace ranking
