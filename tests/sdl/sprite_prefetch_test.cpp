// The first scene's sprites are found in its file so they can be decoded while the window
// opens: each plain name once, in order; nothing that reaches outside the sprite folder.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "backend/sdl/textures.h"
#include "engine/assets.h"

TEST(SpritesOfScene, NamesEachSpriteOnceAndNothingOutsideTheFolder) {
  const std::string scene = R"({"roots": [
    {"components": [{"type": "Image", "sprite": "bg_loading"}]},
    {"components": [{"type": "Image", "sprite" :  "icons/coin"}, {"type": "Image", "sprite": "bg_loading"}]},
    {"components": [{"type": "Image", "sprite": "../../secret"}, {"type": "Image", "sprite": "a\\b"}]},
    {"components": [{"type": "Text", "text": "sprite"}, {"type": "Image", "sprite": ""}, {"type": "Image", "sprite": 3}]},
    {"components": [{"type": "Image", "sprite": "unterminated)";
  EXPECT_EQ(backend::SpritesOfScene(scene), (std::vector<std::string>{"bg_loading", "icons/coin"}));
  EXPECT_TRUE(backend::SpritesOfScene("").empty());

  auto loading = engine::ReadAssetText("Scenes/Loading.json");
  ASSERT_TRUE(loading);
  std::vector<std::string> names = backend::SpritesOfScene(*loading);
  ASSERT_FALSE(names.empty());
  EXPECT_EQ(names.front(), "bg_loading");
}
