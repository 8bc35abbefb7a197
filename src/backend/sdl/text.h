// Text pictures: UTF-8 strings drawn with the CJK system font (WenQuanYi Micro Hei, found
// through fontconfig) into white textures that the renderer tints. Each distinct string,
// size and style is drawn once and kept while it is in use; a text not drawn for a second
// is let go, so counters that change every frame do not pile up.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "backend/sdl/gl.h"

typedef struct _TTF_Font TTF_Font;

namespace backend {

struct TextKey {
  std::string text;
  int pixelSize = 0;
  bool bold = false;
  int outline = 0;    // pixels of outline around each glyph (0: the plain glyphs)
  int wrapWidth = 0;  // pixels, 0: break only at newlines
  int align = 0;      // lines within the block: 0 left, 1 centre, 2 right
  bool mipmaps = false;  // for texts in the world, seen small and far off
  bool operator<(const TextKey& o) const {
    return std::tie(text, pixelSize, bold, outline, wrapWidth, align, mipmaps) <
           std::tie(o.text, o.pixelSize, o.bold, o.outline, o.wrapWidth, o.align, o.mipmaps);
  }
};

struct TextPicture {
  GLuint id = 0;
  int width = 0, height = 0;
  int lastUsed = 0;
};

class TextCache {
 public:
  ~TextCache();
  // Finds and opens the font; false with a message when there is none.
  bool Open(std::string& error);
  const std::string& fontFile() const { return fontFile_; }
  // The picture for `key`, or null when the text is empty or the font is missing.
  const TextPicture* Get(const TextKey& key, int frame);
  // The pixels of `key` (RGBA, top row first, white with the glyphs in alpha); false when
  // the text is empty, the font is missing or it cannot be drawn.
  bool Draw(const TextKey& key, std::vector<uint8_t>& rgba, int& width, int& height);
  void Evict(int frame);  // drops pictures unused for a while
  void Clear();

 private:
  TTF_Font* font_ = nullptr;
  std::string fontFile_;
  std::map<TextKey, TextPicture> pictures_;
};

// The file (and face index) of the best font for Chinese text, through fontconfig.
bool FindCjkFont(std::string& file, int& index);

}  // namespace backend
