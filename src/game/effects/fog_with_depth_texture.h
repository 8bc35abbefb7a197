// FogWithDepthTexture: the camera's full-screen pass. Every rendered image goes through a
// material made from `curShader` ("Rollrun/Luminosity": a depth haze toward the fog colour,
// then the picture's brightness scaled by "_LuminosityAmount"). Without a shader the
// picture passes unchanged; an unsupported shader disables the effect at start.
#pragma once
#include <memory>
#include <string>

#include "engine/component.h"
#include "engine/object.h"
#include "engine/render.h"

class FogWithDepthTexture : public engine::Behaviour, public engine::ImageEffect {
 public:
  std::string curShader;      // effect shader name (scene data)
  float grayScaleAmout = 1;   // kept within 0 to 1
  std::shared_ptr<engine::Material> curMaterial;  // made from curShader on first use

  void Reflect(engine::FieldVisitor& v) override;
  void OnEnable() override;
  void Start() override;
  void Update() override;
  void OnDisable() override;
  const engine::Material* OnRenderImage() override;

 private:
  engine::Ref<engine::Camera> camera_;
};
