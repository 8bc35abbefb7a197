// The seams a platform without plain files or fontconfig uses: assets read through SDL's
// file I/O, and a font named by path.
#include <gtest/gtest.h>

#include "backend/sdl/sdl_asset_reader.h"
#include "backend/sdl/text.h"
#include "engine/assets.h"

TEST(SdlAssetReader, ReadsTheSameBytesAsPlainFiles) {
  backend::SdlAssetReader reader(engine::AssetRoot());
  // A text file and a binary one larger than the read buffer.
  for (const char* rel : {"Audio/clips.json", "Textures/Skins/skin_0.png"}) {
    auto plain = engine::ReadFileText(engine::AssetPath(rel));
    ASSERT_TRUE(plain) << engine::AssetPath(rel);
    auto viaSdl = reader.Read(rel);
    ASSERT_TRUE(viaSdl) << rel;
    EXPECT_EQ(*viaSdl, *plain) << rel;
  }
  EXPECT_FALSE(reader.Read("Config/no-such-file.csv"));
}

TEST(FontFile, ANamedFileIsOpenedWithoutTheSearch) {
  std::string found;
  int index = 0;
  ASSERT_TRUE(backend::FindCjkFont(found, index)) << "needs fonts-wqy-microhei";

  backend::SetFontFile("/no/such/font.ttc");
  {
    backend::TextCache cache;
    std::string error;
    EXPECT_FALSE(cache.Open(error));
    EXPECT_NE(error.find("/no/such/font.ttc"), std::string::npos) << error;
  }
  backend::SetFontFile(found, index);
  {
    backend::TextCache cache;
    std::string error;
    EXPECT_TRUE(cache.Open(error)) << error;
    EXPECT_EQ(cache.fontFile(), found);
  }
  backend::SetFontFile("");
}
