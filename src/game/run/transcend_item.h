// TranscendItem: one overtake notice card (a picture and a phrase) that slides in, waits
// `restoreTime` frames, slides out and goes back to its pool.
#pragma once
#include <string>
#include <vector>

#include "engine/animation.h"
#include "engine/object.h"
#include "engine/routine.h"
#include "game/foundation/pool.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

class TranscendItem : public Pooled_BehaviorUnit {
 public:
  std::vector<std::string> headImgList;  // pictures a notice can show
  engine::Ref<engine::Image> headImg;
  int time = 0;  // frames since it appeared
  bool countDown = false;
  engine::Ref<engine::Text> text;
  int restoreTime = 90;
  int num = 0;  // its slot, 1 or 2
  engine::Ref<engine::Animation> anin;
  int index = 0;  // its place in the pool owner's objList

  void Info(int restoreTime, int num, int index);
  void Reflect(engine::FieldVisitor& v) override;

 protected:
  void OnInitFirst() override {}
  void OnInitSecond() override {}
  void OnUpdate() override;

 private:
  engine::Routine RestoreAfterOut();
};
