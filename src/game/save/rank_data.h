// Small records of the player profile: one row of the local ranking, the
// checkpoint-pass state of the current run, and the track builder's best-score marker.
#pragma once
#include <string>

#include "engine/game_object.h"
#include "engine/reflect.h"
#include "engine/render.h"

struct rankData {
  std::string rankIndex;  // 0-based position after the last sort, decimal
  std::string avatarID;   // decimal
  std::string nickName;
  int score = 0;
  // Larger score first: 1 when `other` is absent, else the comparison of other's score
  // with this one's (-1, 0 or 1).
  int CompareTo(const rankData* other) const {
    if (!other) return 1;
    return other->score < score ? -1 : (other->score > score ? 1 : 0);
  }
  void Reflect(engine::FieldVisitor& v) {
    v.Field("rankIndex", rankIndex);
    v.Field("avatarID", avatarID);
    v.Field("nickName", nickName);
    v.Field("score", score);
  }
};

struct NowCheckpointOk {
  bool ok = false;  // the current checkpoint level was passed in this run
  int num = 0;      // the checkpoint level number of the run
  void Reflect(engine::FieldVisitor& v) {
    v.Field("ok", ok);
    v.Field("num", num);
  }
};

struct MaxScore {
  engine::Ref<engine::GameObject> MaxScoreObj;  // marks the best score on the track
  engine::Ref<engine::TextMesh> MaxScoreText;
  void Reflect(engine::FieldVisitor& v) {
    v.Field("MaxScoreObj", MaxScoreObj);
    v.Field("MaxScoreText", MaxScoreText);
  }
};
