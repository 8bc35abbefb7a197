/*
 * Turns UTF-8 text into RGBA pixels with SDL_ttf, using a font either named through SetFontFile or
 * searched for with fontconfig. OpenCjkFontSoon can do the opening on another thread and leave the
 * result in a future; TextCache::Open takes that result or does the same work in place. Draw then
 * sets up the one open font anew for each picture. The font choice is read without a lock during
 * opening, so SetFontFile has to come before either call.
 */
#include "backend/sdl/text.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cstring>
#include <future>

#include "engine/log.h"

namespace backend {

namespace {
struct FontChoice {
  std::string file;
  int index = 0;
};
FontChoice& ChosenFont() {
  static FontChoice chosen;
  return chosen;
}
}  // namespace

void SetFontFile(std::string file, int index) { ChosenFont() = {std::move(file), index}; }

bool FindCjkFont(std::string& file, int& index) {
  if (!FcInit()) return false;
  // The family the game is drawn for first; any font covering simplified Chinese after it.
  const char* const patterns[] = {"WenQuanYi Micro Hei:lang=zh-cn", ":lang=zh-cn", "sans-serif"};
  for (const char* text : patterns) {
    FcPattern* pat = FcNameParse(reinterpret_cast<const FcChar8*>(text));
    if (!pat) continue;
    FcConfigSubstitute(nullptr, pat, FcMatchPattern);
    FcDefaultSubstitute(pat);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pat, &result);
    FcPatternDestroy(pat);
    if (!match) continue;
    FcChar8* path = nullptr;
    int idx = 0;
    bool ok = FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch;
    FcPatternGetInteger(match, FC_INDEX, 0, &idx);
    FcLangSet* langs = nullptr;
    // Fontconfig returns its nearest match even when that lacks the requested language, so the
    // font's own language set is checked. Chinese for another territory passes too, as only
    // FcLangDifferentLang is refused.
    bool chinese = FcPatternGetLangSet(match, FC_LANG, 0, &langs) == FcResultMatch &&
                   FcLangSetHasLang(langs, reinterpret_cast<const FcChar8*>("zh-cn")) != FcLangDifferentLang;
    // The last pattern is accepted even without Chinese, as a final fallback. Comparing pointers
    // works here because text is copied from this same array.
    if (ok && path && (chinese || text == patterns[2])) {
      // The path belongs to match, so it is copied out before the pattern is destroyed.
      file = reinterpret_cast<const char*>(path);
      index = idx;
      FcPatternDestroy(match);
      return true;
    }
    FcPatternDestroy(match);
  }
  return false;
}

TextCache::~TextCache() {
  // SDL_ttf must still be running here, so the cache has to go before any TTF_Quit.
  if (font_) TTF_CloseFont(font_);
}

namespace {
struct OpenedFont {
  TTF_Font* font = nullptr;
  std::string file, error;
};

// May run on either thread. SDL keeps its error text per thread, so messages are put into the
// result here rather than fetched later by Open.
OpenedFont OpenCjkFont() {
  OpenedFont r;
  if (!TTF_WasInit() && TTF_Init() != 0) {
    r.error = std::string("SDL_ttf: ") + TTF_GetError();
    return r;
  }
  int index = ChosenFont().index;
  r.file = ChosenFont().file;
  if (r.file.empty() && !FindCjkFont(r.file, index)) {
    r.error = "no font for Chinese text was found (install fonts-wqy-microhei)";
    return r;
  }
  r.font = TTF_OpenFontIndex(r.file.c_str(), 32, index);
  if (!r.font) {
    r.error = "cannot open the font " + r.file + ": " + TTF_GetError();
    return r;
  }
  // One line drawn and thrown away: the font file's tables are read and its pages mapped
  // here, off the main thread, instead of on the first screen's first text.
  SDL_Color white{255, 255, 255, 255};
  if (SDL_Surface* s = TTF_RenderUTF8_Blended(r.font, "0123456789% \xe5\x8a\xa0\xe8\xbd\xbd", white)) SDL_FreeSurface(s);
  return r;
}

// The search started by OpenCjkFontSoon, if any and not yet taken.
std::future<OpenedFont>& Pending() {
  static std::future<OpenedFont> pending;
  return pending;
}
}  // namespace

void OpenCjkFontSoon() {
  // std::launch::async forces a real thread; a deferred task would do its work only inside Open's
  // get().
  if (!Pending().valid() && !TTF_WasInit()) Pending() = std::async(std::launch::async, OpenCjkFont);
}

bool TextCache::Open(std::string& error) {
  // get() blocks until the thread is done and leaves the future invalid, so a further Open does
  // the opening itself.
  OpenedFont r = Pending().valid() ? Pending().get() : OpenCjkFont();
  fontFile_ = r.file;
  font_ = r.font;
  if (!font_) {
    error = r.error;
    return false;
  }
  TTF_SetFontHinting(font_, TTF_HINTING_LIGHT);
  return true;
}

bool TextCache::Draw(const TextKey& key, std::vector<uint8_t>& rgba, int& width, int& height, std::string* why) {
  if (!font_ || key.text.empty() || key.pixelSize <= 0) return false;
  // Sizes are held to 4..400: a key asking for 2 pixels is drawn at 4, so callers must use the
  // returned width and height.
  TTF_SetFontSize(font_, std::clamp(key.pixelSize, 4, 400));
  TTF_SetFontStyle(font_, key.bold ? TTF_STYLE_BOLD : TTF_STYLE_NORMAL);
  TTF_SetFontOutline(font_, key.outline);
  TTF_SetFontWrappedAlign(font_, key.align == 1 ? TTF_WRAPPED_ALIGN_CENTER
                                 : key.align == 2 ? TTF_WRAPPED_ALIGN_RIGHT
                                                  : TTF_WRAPPED_ALIGN_LEFT);
  SDL_Color white{255, 255, 255, 255};
  SDL_Surface* s = TTF_RenderUTF8_Blended_Wrapped(font_, key.text.c_str(), white,
                                                  static_cast<Uint32>(std::max(0, key.wrapWidth)));
  // The outline stays set on the font between calls, so it is put back to 0 even when drawing
  // failed.
  TTF_SetFontOutline(font_, 0);
  if (!s) {
    std::string message = std::string("text could not be drawn: ") + TTF_GetError();
    if (why)
      *why = message;
    else
      engine::Debug::LogWarning(message);
    return false;
  }
  SDL_Surface* converted = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ABGR8888, 0);  // bytes R,G,B,A
  SDL_FreeSurface(s);
  if (!converted) return false;
  width = converted->w;
  height = converted->h;
  rgba.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
  // Copied row by row because a surface's pitch may be more than width * 4, while rgba is packed
  // without padding.
  for (int y = 0; y < height; ++y)
    std::memcpy(rgba.data() + static_cast<size_t>(y) * static_cast<size_t>(width) * 4,
                static_cast<const uint8_t*>(converted->pixels) + static_cast<size_t>(y) * static_cast<size_t>(converted->pitch),
                static_cast<size_t>(width) * 4);
  SDL_FreeSurface(converted);
  return true;
}

}  // namespace backend
