// SkyColor: the colour-theme holder. It keeps the sky palette with the matching floor
// colours, the camera whose background is the sky, the track's floor and high-wall
// materials, and what the UI's light and dark themes recolour (labels, the best-score
// marker). The profile reaches it through the context's SkyTheme interface.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/math.h"
#include "engine/object.h"
#include "engine/render.h"
#include "game/context/services.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

class SkyColor : public engine::Behaviour, public SkyTheme {
 public:

  std::vector<engine::Color> SkyBgColor;  // sky colours, indexed 0 to 2
  engine::Ref<engine::Camera> MainCamera;
  std::vector<std::shared_ptr<engine::Material>> floorMaterial;  // the two floor materials
  std::vector<engine::Color> floorColor1, floorColor2;            // their targets, by sky index
  std::shared_ptr<engine::Material> highWallMaterial;

  // The UI's themes (applied by the profile's ChangeColor).
  int nowSkyColor = 0;  // the current theme number
  std::vector<engine::Ref<engine::Image>> FingerImgAnim;
  engine::Ref<engine::Text> RunMi, DiamondsText;
  engine::Ref<engine::TextMesh> MaxScoreText;
  std::vector<engine::Ref<engine::Text>> MaxScoreObj, mainMaxScore, ResultMaxScore;
  std::shared_ptr<engine::Material> maxScoreMaterial;
  std::vector<std::string> MaxScoreTexture;

  void Reflect(engine::FieldVisitor& v) override;
  void Awake() override;
  void OnDestroy() override;
  void ColourTrack() override;
  void SetTheme(int theme) override;
  void ApplyTextColour(engine::Color colour, int maxScoreTexture) override;
};
