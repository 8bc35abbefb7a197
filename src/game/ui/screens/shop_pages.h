// Which shop page a skin sits on, and the skins a page's random unlock draws from.
//
//   page 0: skins 48..59 (premium)     pages 1..4: 0..11, 12..23, 24..35, 36..47
//   page 5: skins 64..75               page 6: 60..63 and every skin from 76 up (level rewards)
#pragma once

namespace shop_pages {

inline constexpr int kPages = 7;
inline constexpr int kSlots = 12;  // skin buttons on a page the marquee runs over

// The page of skin `skin` (a negative number shows on page 1, with the starting ball).
constexpr int PageOf(int skin) {
  if (skin >= 48 && skin <= 59) return 0;
  if (skin >= 60 && skin <= 63) return 6;
  if (skin >= 64 && skin <= 75) return 5;
  if (skin >= 76) return 6;
  if (skin < 0) return 1;
  return 1 + skin / 12;
}

struct Range {
  int first, last;  // inclusive
};
// The skins page `page`'s random unlock draws from; page 6 and above: 0..0.
constexpr Range UnlockRange(int page) {
  constexpr Range kRanges[] = {{48, 59}, {0, 11}, {12, 23}, {24, 35}, {36, 47}, {64, 75}};
  return page >= 0 && page < 6 ? kRanges[page] : Range{0, 0};
}

// The marquee's slot of skin `skin` on its page.
constexpr int SlotOf(int skin) { return (skin < 60 ? skin : skin - 4) % kSlots; }

// Videos a premium skin needs: 48..51 one, 52..55 two, 56..59 three.
constexpr int VideosNeeded(int skin) { return skin <= 51 ? 1 : skin <= 55 ? 2 : 3; }

// The icon sprite of skin `skin`.
inline const char* kIconPrefix = "SkinIcons/icon_";

}  // namespace shop_pages
