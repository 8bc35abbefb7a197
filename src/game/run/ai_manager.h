// AIManager: keeps the rivals that stand at the start line and the queue of idle rivals
// that the track's segments spawn from. Rivals are never destroyed: the queue holds every
// rival ever made that is not on the track.
#pragma once
#include <string>
#include <vector>

#include "engine/math.h"
#include "engine/object.h"
#include "engine/component.h"
#include "engine/transform.h"
#include "game/context/events.h"

class AIPlayer;

class AIManager : public engine::Behaviour {
 public:

  std::vector<engine::Ref<AIPlayer>> ais;              // the start-line rivals
  std::vector<engine::Ref<engine::Transform>> _ais;    // their transforms (the HUD ranks these)
  std::vector<engine::Vector3> startV3, startV3_1, startV3_2, startV3_3;
  std::string aiTemplate;                              // resource path of the rival template
  std::vector<engine::Ref<AIPlayer>> _tmpAis;          // idle rivals, oldest first
  std::vector<engine::Vector3> pos;

  AIPlayer* GetAIPlayer();
  void PutAIPlayer(AIPlayer* ai);
  void RecoveryV3();
  void StartCallback();

  void Reflect(engine::FieldVisitor& v) override;
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  EventDispatcher::Subscription startSubscription_;
};
