/*
 * Hooks the effect into its camera and supplies the material for each image. OnEnable adds it to
 * the camera's imageEffects and OnDisable takes it out, while Start switches it off when the
 * shader cannot run. OnRenderImage hands back the material with the current grayScaleAmout.
 */
#include "game/effects/fog_with_depth_texture.h"

#include <algorithm>

#include "engine/game_object.h"
#include "engine/reflect.h"

ROLLRUN_COMPONENT(FogWithDepthTexture);

void FogWithDepthTexture::Reflect(engine::FieldVisitor& v) {
  v.Field("curShader", curShader);
  v.Field("grayScaleAmout", grayScaleAmout);
}

void FogWithDepthTexture::OnEnable() {
  camera_ = gameObject().GetComponent<engine::Camera>();
  if (auto* c = camera_.get()) {
    auto& fx = c->imageEffects;
    // The search keeps the effect in the list once, however often it is enabled.
    if (std::find(fx.begin(), fx.end(), this) == fx.end()) fx.push_back(this);
  }
}

void FogWithDepthTexture::Start() {
  if (!engine::Shader::supportsImageEffects || curShader.empty() || !engine::Shader::IsSupported(curShader)) {
    SetEnabled(false);
  }
}

void FogWithDepthTexture::Update() {
  grayScaleAmout = engine::Mathf::Clamp01(grayScaleAmout);
  if (engine::Camera* c = engine::Camera::main()) c->depthTextureMode = true;
}

void FogWithDepthTexture::OnDisable() {
  if (auto* c = camera_.get()) {
    auto& fx = c->imageEffects;
    fx.erase(std::remove(fx.begin(), fx.end(), this), fx.end());
  }
  // With the material gone, the next OnRenderImage builds one from whatever curShader then holds.
  curMaterial.reset();
}

const engine::Material* FogWithDepthTexture::OnRenderImage() {
  if (curShader.empty()) return nullptr;
  if (!curMaterial) {
    curMaterial = std::make_shared<engine::Material>();
    curMaterial->name = "Hidden " + curShader;
    curMaterial->shader = curShader;
  }
  curMaterial->SetFloat("_LuminosityAmount", grayScaleAmout);
  return curMaterial.get();
}
