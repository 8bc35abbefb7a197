// Net: the client of the ranking service and the keeper of the player's online identity
// (device id, avatar number, display name in the store's "deviceID", "avatarID" and
// "nickName"). Bound to the context's `ranking` slot.
//
// Every call is one POST (ranking/wire.h, engine/web.h) that the frame loop advances; no
// frame waits on the network. A failed request writes "错误.." to the log once and the game
// plays on. At start the client logs in; a best score the service has not confirmed is kept
// under "unsentMaxScore" and sent once after the next log-in that succeeds, or at the end of
// the next run. The log-in reply's id for the player is kept under "rankServerID": the
// device id that keys the save store is never taken from the network.
#pragma once
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/routine.h"
#include "engine/web.h"
#include "game/context/events.h"
#include "game/context/services.h"
#include "ranking/settings.h"

class Net : public engine::Behaviour, public RankingClient {
 public:
  // The identity as last read from the store ("-1" before the set-up).
  std::string deviceID = "-1";
  std::string avatarID = "-1";
  std::string nickName = "-1";
  // Where the service is; read when the client wakes (tests may change it before Start).
  ranking::RankingSettings settings;

  // The command line's --ranking-url: wins over the environment and the settings file.
  static void SetCommandLineUrl(std::optional<std::string> url);

  void Login() override;
  void UploadBest(int score) override;
  void WorldRankings(int rowsHeld, WorldReply reply) override;

  // Requests posted and not yet ended.
  std::size_t inFlight() const { return requests_.size(); }

  void Awake() override;
  void OnEnable() override;
  void Start() override;
  void OnDestroy() override;
  void Reflect(engine::FieldVisitor& v) override;

 private:
  using OnAnswer = std::function<void(const std::string& body)>;
  using OnFailure = std::function<void()>;
  // Posts `body`; `answer` gets a 200 reply's body, `failure` runs on anything else (after
  // the failure is logged). False when no server is set (nothing is sent).
  bool Send(const char* what, std::string body, OnAnswer answer, OnFailure failure = nullptr);
  // Says once that no server is set.
  void NoServer();
  engine::Routine ReplyWithoutServer(WorldReply reply);
  void SetUpIdentity();
  void ChooseName();
  void ReloadIdentity();
  void LoginReciver(const std::string& text);
  // Sends the kept best score, unless an upload is already on its way.
  void SendUnsentBest();
  void Upload(int score);

  std::mt19937 identityDraws_;
  std::vector<engine::WebRequestId> requests_;
  int uploading_ = 0;
  bool noServerLogged_ = false;
  EventDispatcher::Subscription runEnded_;
};
