// Xian: a line hidden each time its segment is laid; an animation event shows it (Play2).
#pragma once
#include "engine/component.h"
#include "engine/object.h"

class Xian : public engine::Behaviour {
 public:
  engine::Ref<engine::GameObject> xian2;

  void Play2();
  void Reflect(engine::FieldVisitor& v) override;
  void OnEnable() override;
  bool OnMessage(std::string_view method, std::string_view argument) override;
};
