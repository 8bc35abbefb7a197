// What the interface asks of the run: the ball (PlayerControl), the rivals (AIManager) and
// the overtake notices (TranscendPool). One place knows how the run publishes itself; while
// a part of the run is not in the scene, its questions have the answers of an empty scene
// (no ball, so "dead"; no rivals; no notices).
#pragma once
#include <vector>

namespace engine {
class GameObject;
class Transform;
class TextMesh;
}  // namespace engine

namespace run_access {

bool BallExists();
bool Dead();             // PlayerControl.death; true without a ball
void SetDead(bool dead);
void Revive();           // PlayerControl.Revive
void ReviveBack();       // PlayerControl.ReviveBack
engine::GameObject* Ball();      // PlayerControl.Ball
engine::GameObject* BallRoot();  // PlayerControl's own object, the moving root
engine::GameObject* Streaks();   // PlayerControl.xian_liuguang
int Score();                     // PlayerControl.score
int Distance();                  // PlayerControl.score2
void SetIncreaseNum3(float v);   // PlayerControl.increaseNum3

// The rivals of AIManager._ais, in list order, and each one's world rank label (may be null).
void Rivals(std::vector<engine::Transform*>& out);
engine::TextMesh* RivalRankText(engine::Transform& rival);

bool TranscendPoolExists();
void TranscendCreate();           // TranscendPool.Create
void TranscendForgetLive();       // TranscendPool.objList = a new empty list
void TranscendRestoreLive();      // every live notice back to its pool

}  // namespace run_access
