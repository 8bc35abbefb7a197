// The world's colour themes, with one owner.
//
// SkyColor holds the palette (three sky colours, each with its two floor colours), the
// camera whose background is the sky, the floor and high-wall materials, and what the UI's
// light and dark themes recolour; the profile reaches it through the SkyTheme interface.
//
// ChangeColor is the only thing that moves the world's colours during a run: every few
// seconds of running time (the first change after 20 ticks of 60 frames, then every 6) it
// picks a new palette index, and the sky (camera background and fog), both floors and the
// high wall fade toward that index's colours by 0.001 per channel a frame. The cycle counts
// only frames in which the ball is alive and the game runs.
//
// ChangeColour is the timing record of a cycle and the ball's two colour pairs.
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
class TextMesh;
}  // namespace engine

struct ChangeColour {
  int ChangeTime1 = 0;   // frames toward the next tick
  int ChangeTime2 = 0;   // ticks since the last change
  int ChangeTime3 = 20;  // ticks between changes; replaced at each change
  std::vector<engine::Color> ColorNum1, ColorNum2;             // 4 pairs
  std::vector<std::shared_ptr<engine::Material>> MaterialTwo;  // the 2 materials they colour
  void Reflect(engine::FieldVisitor& v);

  // Counts one running frame; true when this frame is a colour change.
  bool Tick();
};

// One fade step toward `target`: each of red, green and blue moves by 0.001; the alpha of
// `current` is kept.
engine::Color FadeStep(engine::Color current, engine::Color target);
// The engine's colour comparison: colours within a tiny distance count as equal.
bool SameColour(engine::Color a, engine::Color b);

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
  void ShowSky(engine::Color colour) override;
};

class ChangeColor : public engine::Behaviour {
 public:
  ::ChangeColour changeColour;
  engine::Color skyColor1, skyColor2;  // current, target
  int changeIndex = 0;
  bool ChangeSkyBool = false;
  engine::Color floorColor1_1, floorColor1_2;
  engine::Color floorColor2_1, floorColor2_2;
  bool floorColorBool = false;
  engine::Color highWallColor1_1, highWallColor1_2;
  bool highWallColorBool = false;

  void Reflect(engine::FieldVisitor& v) override;
  void Update() override;
};
