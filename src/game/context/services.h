// What one part of the game may ask of another, as small interfaces. The part that owns
// the service implements it and binds itself to its scene's GameContext when it wakes; a
// slot that nothing has bound reads as null and callers skip it (that part is not in the
// game), exactly as the game does without it.
#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/math.h"
#include "engine/object.h"
#include "ranking/wire.h"

namespace engine {
class GameObject;
class Transform;
class TextMesh;
}  // namespace engine

// Dialog numbers of the UI controller's list (DlgId).
enum class DlgId : int {
  NoDlg = -1,
  MainDlg = 0,
  ResultDlg = 1,
  RunIngDlg = 2,
  ShopDlg = 3,
  SetUpDlg = 4,
  RankingsDlg = 5,
  HelpDlg = 6,
  InSituReviveDlg = 7,
  PigInfoDlg = 8,
};

// The UI controller (UI), as the run and the profile see it.
class UiController {
 public:
  virtual ~UiController() = default;
  virtual void SetStartNum(int n) = 0;                     // UI.startNum = n
  virtual void ShowButton(std::string_view name) = 0;      // UI.ShowBtn
  virtual void ShowDialog(DlgId id) = 0;                   // UI.ShowDlg
  virtual void SetDialogActive(DlgId id, bool on) = 0;     // DlgList[id].SetActive
  virtual bool DialogActive(DlgId id) const = 0;           // DlgList[id].activeSelf
  virtual int DiamondsShown() const = 0;                   // UI.DiamondsNum
  virtual void SetDiamondsShown(int n) = 0;                // UI.DiamondsNum = n
  virtual void AddDiamondsShown(int n) = 0;                // UI.DiamondsNum += n
  virtual void SetDiamondsText(const std::string& text) = 0;  // the menu's diamond label
  virtual void ShowFirstHelp(bool /*on*/) {}               // FirstHelp.SetActive
  virtual void ShowFpsLabel(bool /*on*/) {}                // objFPS.SetActive
  // The device's back key: the exit question, unless the stop dialog is showing.
  virtual void BackKey() {}
};

// The run HUD (RunIngDlg).
class RunHud {
 public:
  virtual ~RunHud() = default;
  virtual void InitInfo() = 0;  // RunIngDlg.InitInfo
};

// The colour-theme holder (UserData._SkyColor).
class SkyTheme {
 public:
  virtual ~SkyTheme() = default;
  // Start-up step 1: floor material 1 takes floorColor1[0], floor material 2 and the high
  // wall take floorColor2[0].
  virtual void ColourTrack() = 0;
  virtual void SetTheme(int theme) = 0;
  // The text colour for the finger hints and score labels, and the entry of MaxScoreTexture
  // the best-score material takes (1 with theme 7, else 0).
  virtual void ApplyTextColour(engine::Color colour, int maxScoreTexture) = 0;
  // Shows `colour` as the sky at once: the main camera's background and the fog.
  virtual void ShowSky(engine::Color /*colour*/) {}
};

// What the new-reward popup announces (the profile's `type`: "Player" or "Diamonds").
enum class RewardKind { Skin, Diamonds };

// The reward popups: ShowNewInfo (a new skin or a diamond amount), ShowDouble (diamonds,
// doubled for a video) and NotDiamonds (a short notice). Every reward they show is paid by
// the caller before it asks, or by the popup at the moment the player decides (the double
// popup's take); the animations only show it.
class RewardPopup {
 public:
  virtual ~RewardPopup() = default;
  // ShowNewInfo.add: sets the profile's `type` (and `num` for diamonds) and opens the popup
  // for that reward. `act` (may be empty) runs once, when the entrance ends and before the
  // popup is filled.
  virtual void ShowNewInfo(RewardKind kind, int num, std::function<void()> act) = 0;
  // ShowNewInfo.AddAct2: a continuation for the next close; an empty one is ignored. It
  // runs at most once, and is dropped when the popup hides without running it.
  virtual void AddAct2(std::function<void()> act) = 0;
  // The next-level button's skin offer: draws an unowned skin (PlayerID) and opens the
  // popup as the offer of that skin for a video, going back to the main menu after it.
  // Returns false, showing nothing, when no skin is left or no video is available.
  virtual bool OfferSkin() = 0;
  // ShowNewInfo.PlayerID: a random skin from 0 to 47 not yet owned, kept as the profile's
  // `_nowSongaterialID`; 0 when none is left.
  virtual int PlayerID() = 0;
  // ShowDouble.add: shows `num` diamonds the caller has already paid and saved (a red
  // packet, the advert box); a watched video pays them once more. `act` (may be empty) runs
  // when the entrance ends. Closing keeps what was paid.
  virtual void ShowDouble(int num, std::function<void()> act) = 0;
  // NotDiamonds: shows the notice with `text` ("钻石不足！", "球体已经解锁完", ...).
  virtual void NotDiamonds(const std::string& text) = 0;
};

// The ranking client (Net): the player's online identity, the best-score upload and the
// world ranking. Every call returns at once; replies come in a later frame, and never
// after the client has gone.
class RankingClient {
 public:
  // One page of the world ranking. `ok` false: the request failed (already logged); no rows.
  // `end`: the server has no more rows (an empty page).
  struct WorldRows {
    bool ok = false;
    bool end = false;
    std::vector<ranking::WorldRow> rows;  // rankIndex, avatarID, nickName as text; score
  };
  using WorldReply = std::function<void(const WorldRows&)>;

  virtual ~RankingClient() = default;
  // Sends the log-in with the stored identity ("deviceID", "avatarID", "nickName").
  virtual void Login() = 0;
  // Uploads a new best score; one that fails is kept and sent again later.
  virtual void UploadBest(int score) = 0;
  // Asks for the rows after the `rowsHeld` the caller already holds. `reply` runs once,
  // in a later frame (also on failure, with ok false); capture an engine::Ref, not `this`.
  virtual void WorldRankings(int rowsHeld, WorldReply reply) = 0;
};

// The pickup fly-in effects and pooled sounds (ImgAnimPool, PigUpAnimPool, AudioManagerPool
// as the pickups use them). Without them a pickup is credited at once.
class PickupEffects {
 public:
  virtual ~PickupEffects() = default;
  virtual void PlayCoin() = 0;                             // ImgAnimPool.PlayAnim
  virtual void PigUp(engine::Vector3 canvasPosition) = 0;  // PigUpAnimPool.Create
  virtual void PlayPooledSound(const std::string& clip) = 0;  // AudioManagerPool.Create
};

// The device bridge (ShowAdTool): adverts, analytics events, vibration, the other-games
// page and the availability of videos. See show_ad_tool.h for the video requests' rules.
class DeviceBridge {
 public:
  using VideoTicket = unsigned;  // 0: none
  virtual ~DeviceBridge() = default;
  // An advert of kind `Type` ("Banner", "Interstitial", "Video", ...) at placement
  // `AdIndex`; `act` is paid only when the video is watched. For a video, the ticket.
  virtual VideoTicket ShowAdOrbo(const std::string& Type, int AdIndex, std::function<void()> act = nullptr) = 0;
  virtual void CancelVideo(VideoTicket ticket) = 0;  // the asker no longer wants its video
  virtual VideoTicket standingVideo() const = 0;
  virtual void CloseAdOrbo(const std::string& type) = 0;
  virtual void UMStatisticsBtn(int id, const std::string& _name) = 0;  // an analytics event
  virtual void Vibrate() = 0;
  virtual void MoreGame(int id, const std::string& rul) = 0;
  virtual void Comment() = 0;
  virtual bool VideoReady() const = 0;   // "haveVideo" is "yes"
  virtual bool DouyinReady() const = 0;  // "haveDouyin" is "yes"
};

// The game's music and sound effects (AudioManager), played by clip name.
class GameAudio {
 public:
  virtual ~GameAudio() = default;
  virtual void PlayBGAudio(const std::string& audioName) = 0;  // starts the music `audioName`
  virtual void SoptBGAudio() = 0;                              // stops the music
  virtual void BGAudioPause() = 0;
  virtual void BGAudioUnPause() = 0;
  virtual void PlayBg() = 0;   // the run track last drawn
  virtual void RangeBg() = 0;  // draws a run track and plays it
  virtual void PlayAudioEffect(const std::string& audioEffectName) = 0;
  virtual void PlayAudioMaxScore(const std::string& audioMaxScoreName) = 0;
  // A settings switch changed: "Music" or "Sound", 1 meaning off.
  virtual void Voluation(const std::string& name, int num) = 0;
  virtual bool HasClip(const std::string& name) const = 0;  // a clip registered under `name`
  virtual bool SoundOff() const = 0;                         // the "Sound" switch is off
};

// The pooled one-shot sounds (AudioManagerPool): a clip that may overlap itself.
class SoundPool {
 public:
  virtual ~SoundPool() = default;
  // Plays `clip` on a pooled player; an unknown clip is logged and skipped.
  virtual void Create(const std::string& clip) = 0;
};

class GameContext;
class AIPlayer;
struct IncreaseSpeedInfo;

// What the rest of the game asks of the run: the ball (PlayerControl), the rivals
// (AIManager) and the overtake notices (TranscendPool). While a part of the run is not in
// the scene its questions have the answers of an empty scene (no ball, so "dead"; no
// rivals; no notices).
class RunQueries {
 public:
  explicit RunQueries(GameContext& context) : ctx_(context) {}
  bool BallExists() const;
  bool Dead() const;  // PlayerControl.death; true without a ball
  void SetDead(bool dead);
  void Revive();      // PlayerControl.Revive
  void ReviveBack();  // PlayerControl.ReviveBack
  engine::GameObject* Ball() const;      // PlayerControl.Ball
  engine::GameObject* BallRoot() const;  // PlayerControl's own object, the moving root
  engine::GameObject* Streaks() const;   // PlayerControl.xian_liuguang
  int Score() const;                     // PlayerControl.score
  int Distance() const;                  // PlayerControl.score2
  void SetIncreaseNum3(float v);         // PlayerControl.increaseNum3
  int SpeedStepTarget() const;           // PlayerControl.increaseNum4 (26 without a ball)
  int SpeedStep() const;                 // PlayerControl.increaseId (0 without a ball)
  float Speed() const;                   // PlayerControl.playerSpeed (0 without a ball)
  // The rivals of AIManager._ais, in list order, and each one's world rank label (may be null).
  void Rivals(std::vector<engine::Transform*>& out) const;
  static engine::TextMesh* RivalRankText(engine::Transform& rival);
  // The rivals a segment spawns (AIManager.GetAIPlayer, then Reset, shown, SetStatus(true)):
  // its root at world (0, 0, at.z), its ball at `at`. Null without a manager or a rival.
  // Then SetRivalRun (SetSpeed, SetCheckDis).
  bool RivalManagerExists() const;
  engine::Ref<AIPlayer> SpawnRival(engine::Vector3 at);
  void SetRivalRun(AIPlayer& rival, float speed, float checkDis);
  // The longest wall ray any rival of the scene was given (noted before it casts one).
  void NoteRivalRay(float length) { longestRivalRay_ = length > longestRivalRay_ ? length : longestRivalRay_; }
  // Whether anything can meet a thing at z this frame: a body (the ball, a rival, parked or
  // running) or a running rival's wall ray. Worked out at the first question of a frame, from where
  // the bodies are then (they move about a unit a frame: the margin covers that, and the
  // size of what asks); forgotten before the frame is drawn. True without bodies.
  bool InReachOfBodies(float z) {
    if (!reachKnown_) LearnReach();
    if (reach_.empty()) return true;
    // The last stretch that starts at or before z, if any, holds z or nothing does. There are
    // a dozen at most: counted without a branch, as the things that ask lie anywhere.
    size_t before = 0;
    for (const auto& s : reach_) before += s.first <= z ? 1 : 0;
    return before > 0 && z <= reach_[before - 1].second;
  }
  void ForgetReach() { reachKnown_ = false; }
  // Whether work that only moves `thing` may wait this frame: no frame is drawn and nothing
  // can meet it. What waits keeps count of what it owes and makes it up exactly before it is
  // met or read.
  bool MayWait(const engine::Component& thing);
  bool RivalQueued(const AIPlayer* rival) const;  // AIPlayer.isDel
  void ReleaseRival(AIPlayer* rival);             // AIManager.PutAIPlayer
  void RecoverRivals();                           // AIManager.RecoveryV3
  engine::GameObject* RunCamera() const;          // the ball's run camera (null without a ball)
  bool TranscendPoolExists() const;
  void TranscendCreate();        // TranscendPool.Create
  void TranscendForgetLive();    // TranscendPool.objList = a new empty list
  void TranscendRestoreLive();   // every live notice back to its pool
  // The profile's mode is endless (its `gameType` is "Endless", as it is before the profile exists).
  bool IsEndless() const;

 private:
  void LearnReach();
  GameContext& ctx_;
  float longestRivalRay_ = 0;
  bool reachKnown_ = false;
  std::vector<std::pair<float, float>> reach_;  // stretches of z, in rising order, apart
};

// What the rest of the game asks of the track: the builder (Road) and the pickups
// (ItemPool). Without them each call does nothing.
class TrackQueries {
 public:
  explicit TrackQueries(GameContext& context) : ctx_(context) {}
  void RestorePickups();  // ItemPool.RestoreAll
  void Relay();           // Road.desAll, then Road.InitInfo
  // The in-place revive's clearing: the laid segments join the start-segment list, and every
  // obstacle of those segments within `range` units of world z `z` is hidden.
  void HideObstaclesNear(float z, float range);
  // A diamond volume was picked: the group two levels above it (Diamonds) hides its effect.
  void DiamondTaken(engine::GameObject& volume);

 private:
  GameContext& ctx_;
};

// What the rest of the game asks of the configuration tables.
class ConfigQueries {
 public:
  explicit ConfigQueries(GameContext& context) : ctx_(context) {}
  // The length (`Number`) of checkpoint level `level`; false when the table or row is missing.
  bool CheckpointLength(int level, int& number) const;
  // Row `index` of the speed table, or null when the table or the row is missing.
  const IncreaseSpeedInfo* SpeedStep(int index) const;

 private:
  GameContext& ctx_;
};
