// The project's own artwork, drawn from code: the style atlas, the background tile, the
// application icon and the language flags. Each function returns a new ARGB32 image surface
// owned by the caller; the same inputs always give the same pixels.
#pragma once

#include <string>
#include <string_view>
#include <vector>

typedef struct _cairo_surface cairo_surface_t;

namespace tl::artwork {

// 796 x 688: every piece of the style atlas table at its rectangle.
cairo_surface_t* DrawStyleAtlas();
// 400 x 350, seamless in both directions.
cairo_surface_t* DrawBackgroundTile();
// 256 x 256.
cairo_surface_t* DrawApplicationIcon();

inline constexpr int kFlagWidth = 48;
inline constexpr int kFlagHeight = 32;
// The names of every flag picture, sorted.
std::vector<std::string> FlagNames();
// kFlagWidth x kFlagHeight; null for a name FlagNames() does not hold.
cairo_surface_t* DrawFlag(std::string_view name);

}  // namespace tl::artwork
