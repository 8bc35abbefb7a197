// BasePlayer: a ball that runs forward by itself, steers left and right within a border,
// jumps and falls, and runs faster for a while after a boost (a multiplier that decays).
// Keys A, D and W drive it; the rivals (AIPlayer) replace that input with a wall check.
#pragma once
#include "engine/component.h"
#include "engine/math.h"
#include "engine/object.h"
#include "engine/render.h"

class BasePlayer : public engine::Behaviour {
 public:
  bool isDeath = false;
  float playerSpeed = 26;
  float playerSpeed2 = 0, increaseNum3 = 0;  // copies of playerSpeed taken at start
  float changePlayerSpeed = 0;
  engine::Ref<engine::GameObject> ball;  // the visible ball (child)
  float rotationSpeed = 20;              // degrees per frame
  float border = 2;
  float speed = 0.01f;                   // x 1000 = lateral units per second
  float jumpSpeed = 0.4f;
  float acceleration = 1.1f;
  engine::Ref<engine::GameObject> tail;
  engine::Ref<engine::TextMesh> rankNumText;  // floating rank label (written by the HUD)
  float DecelerationNum = 0.1f;  // decay of the boost multiplier per second
  float mspeedBuff = 2;          // multiplier a boost pad gives
  float maxSpeed = 60;           // a boost works only up to this speed
  bool _isLefting = false, _isRighting = false, _isJumping = false, _isDowning = false;
  bool _isStart = false;
  float _curJumpSpeed = 0;
  float _speedBuff = 2;
  engine::Vector3 ballPos{};
  bool speedUp = false;

  virtual void UpdateInput();
  virtual void Die() {}

  void Reflect(engine::FieldVisitor& v) override;
  void Start() override;
  void Update() override;
  void LateUpdate() override;

 protected:
  bool MenuShown() const;
  void LeftStep();
  void RightStep();
  void RiseStep();
  void FallStep();

 private:
  float rollFor_ = -1e30f;  // the rotationSpeed roll_ was made for
  engine::Quaternion roll_{};
};
