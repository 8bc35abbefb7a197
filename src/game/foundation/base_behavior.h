// Two-phase initialisation for the game's pooled and pool-owning components.
//
// OnInitFirst runs at the creation hook (Awake), OnInitSecond at the start hook (Start),
// each exactly once, and OnUpdate runs each frame only once both have run. A pool may run
// both phases ahead of time with DoInit(SecondInited); the engine's hooks then do nothing.
#pragma once
#include <cstdint>

#include "engine/component.h"
#include "engine/transform.h"

enum class InitState : int32_t { NothingInited = 0, FirstInited = 1, SecondInited = 2 };

// The engine hooks a component may override; its only descendant is BaseBehavior.
class AbstractBehavior : public engine::Behaviour {};

class BaseBehavior : public AbstractBehavior {
 public:
  // Brings the component up to `targetState`, running each missing phase once.
  void DoInit(InitState targetState);
  InitState initState() const { return m_initState; }

 protected:
  virtual void OnInitFirst() = 0;
  virtual void OnInitSecond() = 0;
  virtual void OnUpdate() = 0;

  InitState m_initState = InitState::NothingInited;
  engine::Transform* m_transform = nullptr;  // own transform, cached at creation

 private:
  // Sealed: descendants use the three operations above.
  void Awake() final;
  void Start() final;
  void Update() final;
};
