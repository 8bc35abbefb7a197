// Text pictures: UTF-8 strings drawn with the CJK system font (WenQuanYi Micro Hei, found
// through fontconfig) into white pixels that the renderer tints. The atlases (TextAtlas)
// keep each distinct string, size and style once drawn.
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
  bool operator==(const TextKey& o) const = default;
  bool operator<(const TextKey& o) const {
    return std::tie(text, pixelSize, bold, outline, wrapWidth, align, mipmaps) <
           std::tie(o.text, o.pixelSize, o.bold, o.outline, o.wrapWidth, o.align, o.mipmaps);
  }
};

class TextCache {
 public:
  ~TextCache();
  // Finds and opens the font (or takes what OpenCjkFontSoon found); false with a message
  // when there is none.
  bool Open(std::string& error);
  const std::string& fontFile() const { return fontFile_; }
  // The pixels of `key` (RGBA, top row first, white with the glyphs in alpha); false when
  // the text is empty, the font is missing or it cannot be drawn. Why it could not be drawn
  // goes to the log, or to `why` when given (off the main thread).
  bool Draw(const TextKey& key, std::vector<uint8_t>& rgba, int& width, int& height, std::string* why = nullptr);

 private:
  TTF_Font* font_ = nullptr;
  std::string fontFile_;
};

// The file (and face index) of the best font for Chinese text, through fontconfig.
bool FindCjkFont(std::string& file, int& index);
// Names the font file outright, so TextCache::Open skips the fontconfig search: for
// platforms without fontconfig (Android: a font in the APK or under /system/fonts).
// An empty file goes back to the search.
void SetFontFile(std::string file, int index = 0);

// Starts finding and opening that font on another thread (fontconfig reads its whole
// configuration first: some 15 ms), so that it is ready when the window is; the next
// TextCache::Open takes the result. Nothing else may use SDL_ttf until then.
void OpenCjkFontSoon();

}  // namespace backend
