// The plate atlas: pictures never overlap (gaps included) and stay inside the texture, a
// text asked for again keeps its place, and a full atlas starts again with a new
// generation so callers know to take their places again.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "backend/sdl/sdl_platform.h"
#include "backend/sdl/text.h"
#include "backend/sdl/text_atlas.h"

namespace {

using backend::AtlasPlace;
using backend::TextAtlas;

struct Box {
  int x0, y0, x1, y1;
};

Box Pixels(const AtlasPlace& p) {
  const float s = TextAtlas::kSize;
  return {static_cast<int>(p.u0 * s + 0.5f), static_cast<int>(p.v0 * s + 0.5f), static_cast<int>(p.u1 * s + 0.5f),
          static_cast<int>(p.v1 * s + 0.5f)};
}

std::unique_ptr<engine::Platform> HiddenWindow(std::string& error) {
  backend::WindowOptions o;
  o.hidden = true;
  o.audio = false;
  return backend::CreateSdlPlatform(o, error);
}

TEST(TextAtlas, PacksApartKeepsPlacesAndStartsAgainWhenFull) {
  std::string error;
  std::unique_ptr<engine::Platform> window = HiddenWindow(error);
  if (!window) GTEST_SKIP() << "no window: " << error;
  backend::TextCache text;
  if (!text.Open(error)) GTEST_SKIP() << error;

  TextAtlas atlas;
  int generation = atlas.generation();
  std::vector<Box> boxes;
  // Mixed sizes, as the plates are: names, ranks and their outlined rims.
  for (int i = 0; i < 40; ++i) {
    std::string s = i % 3 == 0 ? std::to_string(i) + "th" : "Rival " + std::to_string(i * 7919);
    int px = 12 + (i * 13) % 117;
    const AtlasPlace* p = atlas.Get({s, px, false, i % 2 ? std::max(1, px / 16) : 0, 0, 1, true}, text);
    ASSERT_NE(p, nullptr) << s;
    ASSERT_GT(p->width, 0);
    Box b = Pixels(*p);
    EXPECT_EQ(b.x1 - b.x0, p->width);
    EXPECT_EQ(b.y1 - b.y0, p->height);
    EXPECT_GE(b.x0, TextAtlas::kGap);
    EXPECT_GE(b.y0, TextAtlas::kGap);
    EXPECT_LE(b.x1, TextAtlas::kSize - TextAtlas::kGap);
    EXPECT_LE(b.y1, TextAtlas::kSize - TextAtlas::kGap);
    for (const Box& o2 : boxes) {
      bool apart = b.x1 + TextAtlas::kGap <= o2.x0 || o2.x1 + TextAtlas::kGap <= b.x0 || b.y1 + TextAtlas::kGap <= o2.y0 ||
                   o2.y1 + TextAtlas::kGap <= b.y0;
      EXPECT_TRUE(apart) << s << " overlaps an earlier picture";
    }
    boxes.push_back(b);
  }
  EXPECT_EQ(atlas.generation(), generation);
  const AtlasPlace* again = atlas.Get({"Rival 7919", 25, false, std::max(1, 25 / 16), 0, 1, true}, text);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(Pixels(*again).x0, boxes[1].x0);
  EXPECT_EQ(Pixels(*again).y0, boxes[1].y0);
  EXPECT_EQ(atlas.size(), 40u);

  // Wider than the whole atlas: no place, and the others keep theirs.
  EXPECT_EQ(atlas.Get({std::string(60, 'W'), 128, false, 0, 0, 1, true}, text), nullptr);
  EXPECT_EQ(atlas.generation(), generation);

  // Large texts until it is full: it starts again, and the last one still gets a place.
  const AtlasPlace* last = nullptr;
  for (int i = 0; i < 400 && atlas.generation() == generation; ++i)
    last = atlas.Get({std::string(8, 'W') + std::to_string(i), 128, false, 0, 0, 1, true}, text);
  EXPECT_EQ(atlas.generation(), generation + 1);
  ASSERT_NE(last, nullptr);
  EXPECT_EQ(atlas.size(), 1u);
  EXPECT_EQ(Pixels(*last).x0, TextAtlas::kGap);
  EXPECT_EQ(atlas.Get({"", 40, false, 0, 0, 1, true}, text), nullptr);
  atlas.Finish();
}

}  // namespace

namespace {

// Texts drawn ahead (on another thread, as the UI's first screen does) and put in later
// land where drawing them one after another would have put them; a text that could not
// be drawn counts as asked for, with no place.
TEST(TextAtlas, PicturesDrawnAheadTakeTheSamePlaces) {
  std::string error;
  std::unique_ptr<engine::Platform> window = HiddenWindow(error);
  if (!window) GTEST_SKIP() << "no window: " << error;
  backend::TextCache text;
  if (!text.Open(error)) GTEST_SKIP() << error;
  const std::vector<backend::TextKey> keys = {
      {"23%", 40, true, 0, 0, 1}, {"23%", 40, true, 3, 0, 1}, {"滑动手指控制小球，超越对手！", 28, false, 0, 300, 1}};
  TextAtlas one(false), ahead(false);
  std::vector<AtlasPlace> expected;
  for (const auto& k : keys) expected.push_back(*one.Get(k, text));
  for (size_t i = 0; i < keys.size(); ++i) {
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    ASSERT_TRUE(text.Draw(keys[i], rgba, w, h));
    EXPECT_FALSE(ahead.Has(keys[i]));
    const AtlasPlace* p = ahead.Put(keys[i], rgba.data(), w, h);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(Pixels(*p).x0, Pixels(expected[i]).x0);
    EXPECT_EQ(Pixels(*p).y0, Pixels(expected[i]).y0);
    EXPECT_EQ(p->width, expected[i].width);
    EXPECT_EQ(p->height, expected[i].height);
  }
  const backend::TextKey failed{"", 20};
  EXPECT_EQ(ahead.Put(failed, nullptr, 0, 0), nullptr);
  EXPECT_TRUE(ahead.Has(failed));
  EXPECT_EQ(ahead.Get(failed, text), nullptr);
}

}  // namespace
