#include "game/foundation/base_behavior.h"

void BaseBehavior::Awake() {
  m_transform = &transform();
  DoInit(InitState::FirstInited);
}

void BaseBehavior::Start() { DoInit(InitState::SecondInited); }

void BaseBehavior::Update() {
  if (m_initState == InitState::SecondInited) OnUpdate();
}

void BaseBehavior::DoInit(InitState targetState) {
  // The state is written after each phase returns (a phase that re-enters would run again).
  if (m_initState == InitState::NothingInited && InitState::NothingInited < targetState) {
    if (!m_transform) m_transform = &transform();
    OnInitFirst();
    m_initState = InitState::FirstInited;
  }
  if (m_initState == InitState::FirstInited && InitState::FirstInited < targetState) {
    OnInitSecond();
    m_initState = InitState::SecondInited;
  }
}
