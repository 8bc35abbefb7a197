// Where the ranking service is and how to reach it: assets/Config/Ranking.json
//
//   { "baseUrl": "http://127.0.0.1:7480", "path": "/ranks/",
//     "clearance": "XQ_RV_PLOT", "timeoutSeconds": 10 }
//
// Precedence: the command line's URL, then $ROLLRUN_RANKING_URL, then the file. An empty
// base URL means no server: nothing is sent. Only http:// and https:// are accepted; a
// deployed server must be https, since the device id travels in the request body.
#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "engine/web.h"

namespace ranking {

struct RankingSettings {
  std::string baseUrl = "http://127.0.0.1:7480";
  std::string path = "/ranks/";
  std::string clearance = "XQ_RV_PLOT";  // the "CLEARANCE" header's value
  double timeoutSeconds = 10;            // whole request; then it has failed

  bool enabled() const { return !baseUrl.empty(); }
  // The one address of every call (base URL + path), or empty when no server is set.
  std::string url() const;
};

inline constexpr std::string_view kSettingsAsset = "Config/Ranking.json";
inline constexpr const char* kUrlVariable = "ROLLRUN_RANKING_URL";

// Reads the settings file (a missing file gives the defaults; a damaged one or a bad member
// is logged with where it is, and the default stays), then applies the overrides.
RankingSettings LoadRankingSettings(std::optional<std::string> commandLineUrl = std::nullopt);
// The command line's --ranking-url for this process, set by the app before the first scene
// and read by the ranking client when it loads its settings (nullopt: none given).
void SetCommandLineUrl(std::optional<std::string> url);
const std::optional<std::string>& CommandLineUrl();
// The file's part alone; `where` names the source in log lines.
RankingSettings ParseRankingSettings(std::string_view json, std::string_view where);

// A POST of `body` to the service with its headers ("Content-Type: application/json",
// "CLEARANCE") and time-out.
engine::WebRequest MakeRequest(const RankingSettings& settings, std::string body);

}  // namespace ranking
