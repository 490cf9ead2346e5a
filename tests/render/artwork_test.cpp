// The committed artwork: what the generator draws today, every piece of the style atlas in its
// rectangle and nothing outside them, a seamless background tile, the icon, a flag picture for
// every flag name the language code can give, and all of it copied into the application folder.
#include <cairo.h>
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

#include "render/image_decoder.h"
#include "render/style_atlas.h"
#include "settings/language_codes.h"
#include "tools/artwork/artwork.h"
#include "tests/support/temp_dir.h"

namespace {

using ui::fmx::detail::Bitmap;

// The source tree's folder, not the copy beside the application; the last test compares the two.
std::filesystem::path Assets() { return std::filesystem::path(TL_SOURCE_DIR) / "assets"; }

// Decodes from the bytes alone, so a file's extension plays no part. A failure is recorded with
// EXPECT, since ASSERT cannot be used in a function that returns a value, and the caller goes on
// with whatever the bitmap then holds.
Bitmap Load(const std::filesystem::path& path) {
  const std::string bytes = test::ReadAll(path);
  Bitmap bitmap;
  EXPECT_TRUE(tl::skia::decodeImage(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(),
                                    &bitmap))
      << path;
  return bitmap;
}

// Blue, green, red, alpha (premultiplied) of a pixel.
const uint8_t* Pixel(const Bitmap& bitmap, uint32_t x, uint32_t y) {
  // The stride counts bytes and a pixel takes four. There is no range check, so callers assert the
  // size or stay within it, and the pointer lasts only as long as the bitmap.
  return &bitmap.pixels[static_cast<size_t>(y) * bitmap.stride + x * 4];
}

// Takes over the reference that a drawing function returns and releases it at the end of the
// scope, so the surface stays alive through the comparison.
struct SurfaceOwner {
  explicit SurfaceOwner(cairo_surface_t* s) : surface(s) {}
  ~SurfaceOwner() { cairo_surface_destroy(surface); }
  cairo_surface_t* surface;
};

// The largest difference of any channel between the committed picture and the drawing.
int LargestDifference(const Bitmap& committed, cairo_surface_t* drawn) {
  // Cairo may still hold pending drawing; without the flush the bytes read below could be out of
  // date.
  cairo_surface_flush(drawn);
  if (committed.width != static_cast<uint32_t>(cairo_image_surface_get_width(drawn)) ||
      committed.height != static_cast<uint32_t>(cairo_image_surface_get_height(drawn))) {
    // Two bytes differ by 255 at most, so 256 marks a size mismatch that no tolerance can let
    // through.
    return 256;
  }
  const uint8_t* data = cairo_image_surface_get_data(drawn);
  const int stride = cairo_image_surface_get_stride(drawn);
  int largest = 0;
  for (uint32_t y = 0; y < committed.height; ++y) {
    // Goes byte by byte over all four channels, alpha included. Each side uses its own stride, as
    // the decoder and Cairo may pad rows differently.
    for (uint32_t x = 0; x < committed.width * 4; ++x) {
      const int a = committed.pixels[static_cast<size_t>(y) * committed.stride + x];
      const int b = data[static_cast<size_t>(y) * stride + x];
      largest = std::max(largest, std::abs(a - b));
    }
  }
  return largest;
}

// A few values of libpng's and Cairo's rounding aside, the committed files are the drawing.
constexpr int kTolerance = 2;
// Shown when a comparison fails, to say how the committed files are made anew.
constexpr const char* kRedraw = "the artwork changed: cmake --build <build> --target artwork";

TEST(Artwork, TheCommittedFilesAreWhatTheGeneratorDraws) {
  SurfaceOwner atlas(tl::artwork::DrawStyleAtlas());
  EXPECT_LE(LargestDifference(Load(Assets() / "Vozuzeru.rov"), atlas.surface), kTolerance) << kRedraw;
  SurfaceOwner tile(tl::artwork::DrawBackgroundTile());
  EXPECT_LE(LargestDifference(Load(Assets() / "DudJetbg.png"), tile.surface), kTolerance) << kRedraw;
  SurfaceOwner icon(tl::artwork::DrawApplicationIcon());
  EXPECT_LE(LargestDifference(Load(Assets() / "icons" / "TolvaneX.png"), icon.surface), kTolerance)
      << kRedraw;
  // The trace adds the flag's name to a failure, which the loop would otherwise hide.
  for (const std::string& name : tl::artwork::FlagNames()) {
    SCOPED_TRACE(name);
    SurfaceOwner flag(tl::artwork::DrawFlag(name));
    EXPECT_LE(LargestDifference(Load(Assets() / "flags" / (name + ".png")), flag.surface),
              kTolerance)
        << kRedraw;
  }
}

TEST(Artwork, TheStyleAtlasHoldsEveryPieceInItsRectangleAndNothingElse) {
  const Bitmap atlas = Load(Assets() / "Vozuzeru.rov");
  // A smaller atlas ends the test here.
  ASSERT_GE(atlas.width, 796u);
  ASSERT_GE(atlas.height, 688u);
  const auto inAnyPiece = [](uint32_t x, uint32_t y) {
    // Right and bottom are exclusive, so pieces that touch do not share an edge, and a pixel on
    // the right edge itself belongs to the neighbour or to nobody.
    for (const auto& entry : tl::skia::kAtlasEntries) {
      if (x >= entry.source.left && x < entry.source.right && y >= entry.source.top &&
          y < entry.source.bottom) {
        return true;
      }
    }
    return false;
  };
  int stray = 0;
  for (uint32_t y = 0; y < atlas.height; ++y) {
    for (uint32_t x = 0; x < atlas.width; ++x) {
      // The alpha test comes first, so the search through the entries is made only for pixels that
      // show something. Strays are counted rather than reported one by one.
      if (Pixel(atlas, x, y)[3] != 0 && !inAnyPiece(x, y)) ++stray;
    }
  }
  EXPECT_EQ(stray, 0) << "pixels outside every piece";

  // Each piece shows something; faces (everything but outlines and glyphs) are opaque in the
  // middle, where nine-slicing stretches them.
  const std::set<std::string_view> hollow = {"kGroupBox", "kComboGlyphHot", "kComboGlyphNormal",
                                             "kSpinLeftGlyph", "kSpinRightGlyph",
                                             "kScrollTopGlyph", "kScrollBottomGlyph"};
  for (const auto& entry : tl::skia::kAtlasEntries) {
    SCOPED_TRACE(std::string(entry.name));
    int visible = 0;
    for (auto y = static_cast<uint32_t>(entry.source.top); y < entry.source.bottom; ++y) {
      for (auto x = static_cast<uint32_t>(entry.source.left); x < entry.source.right; ++x) {
        // Nearly clear pixels, with an alpha of 16 or less, do not count as visible.
        if (Pixel(atlas, x, y)[3] > 16) ++visible;
      }
    }
    // More than a twentieth of the piece must show: a 40 x 20 piece has 800 pixels and needs at
    // least 41.
    EXPECT_GT(visible, entry.source.width() * entry.source.height() / 20);
    if (hollow.count(entry.name) == 0) {
      const auto cx = static_cast<uint32_t>((entry.source.left + entry.source.right) / 2);
      const auto cy = static_cast<uint32_t>((entry.source.top + entry.source.bottom) / 2);
      EXPECT_EQ(Pixel(atlas, cx, cy)[3], 255);
    }
  }
  // The spin and scroll buttons share pixels: every one of them is a whole face, corners
  // inside the border included.
  for (const auto& patch : {tl::skia::kSpinLeftButton, tl::skia::kSpinRightButton,
                            tl::skia::kScrollButton}) {
    // Positive offsets count from the left or top, negative ones from the right or bottom. As
    // those edges are exclusive, -5 mirrors 4: in a patch from 100 to 120 the probes fall on 104
    // and 115, each with four pixels between it and the border.
    for (const auto& [dx, dy] : {std::pair{4, 4}, {-5, 4}, {4, -5}, {-5, -5}}) {
      const auto x = static_cast<uint32_t>((dx > 0 ? patch.left : patch.right) + dx);
      const auto y = static_cast<uint32_t>((dy > 0 ? patch.top : patch.bottom) + dy);
      EXPECT_EQ(Pixel(atlas, x, y)[3], 255) << x << "," << y;
    }
  }
}

TEST(Artwork, TheBackgroundTileIsOpaqueAndSeamless) {
  const Bitmap tile = Load(Assets() / "DudJetbg.png");
  ASSERT_EQ(tile.width, 400u);
  ASSERT_EQ(tile.height, 350u);
  // The step across the wrap is no larger than a step inside the tile.
  const auto columnStep = [&](uint32_t a, uint32_t b) {
    double sum = 0;
    for (uint32_t y = 0; y < tile.height; ++y) {
      // Blue, green and red only; alpha is checked separately below. The sum is averaged over the
      // height, so column and row steps are per-pixel values.
      for (int c = 0; c < 3; ++c) sum += std::abs(Pixel(tile, a, y)[c] - Pixel(tile, b, y)[c]);
    }
    return sum / tile.height;
  };
  const auto rowStep = [&](uint32_t a, uint32_t b) {
    double sum = 0;
    for (uint32_t x = 0; x < tile.width; ++x) {
      for (int c = 0; c < 3; ++c) sum += std::abs(Pixel(tile, x, a)[c] - Pixel(tile, x, b)[c]);
    }
    return sum / tile.width;
  };
  // The mean over the 399 neighbouring column pairs is the yardstick. With a mean of 2, the step
  // from the last column back to the first may be 3 at most.
  double inside = 0;
  for (uint32_t x = 0; x + 1 < tile.width; ++x) inside += columnStep(x, x + 1);
  inside /= tile.width - 1;
  EXPECT_LE(columnStep(tile.width - 1, 0), inside * 1.5);
  // Starts afresh for the rows, which have their own mean of 349 steps.
  inside = 0;
  for (uint32_t y = 0; y + 1 < tile.height; ++y) inside += rowStep(y, y + 1);
  inside /= tile.height - 1;
  EXPECT_LE(rowStep(tile.height - 1, 0), inside * 1.5);
  // Every seventh pixel each way is taken as a sample of the opacity.
  for (uint32_t y = 0; y < tile.height; y += 7) {
    for (uint32_t x = 0; x < tile.width; x += 7) ASSERT_EQ(Pixel(tile, x, y)[3], 255);
  }
  // Dark, as the player is: no channel above a quarter of full brightness.
  int brightest = 0;
  for (size_t i = 0; i < tile.pixels.size(); ++i) {
    // Index 3 of each group of four is alpha, which is 255 in an opaque tile and would spoil the
    // maximum.
    if (i % 4 != 3) brightest = std::max<int>(brightest, tile.pixels[i]);
  }
  EXPECT_LT(brightest, 64);
}

TEST(Artwork, TheIconIsARoundedSquareOnAClearGround) {
  const Bitmap icon = Load(Assets() / "icons" / "TolvaneX.png");
  ASSERT_EQ(icon.width, 256u);
  ASSERT_EQ(icon.height, 256u);
  // Opposite corners are clear while the centre is opaque; the probe at x = 30 shows that the
  // shape reaches close to the left edge.
  EXPECT_EQ(Pixel(icon, 0, 0)[3], 0);
  EXPECT_EQ(Pixel(icon, 255, 255)[3], 0);
  EXPECT_EQ(Pixel(icon, 128, 128)[3], 255);
  EXPECT_EQ(Pixel(icon, 30, 128)[3], 255);
}

// Every flag name the language lists and the track menus can ask for.
std::set<std::string> NeededFlagNames() {
  std::set<std::string> names;
  const auto add = [&](const std::wstring& code) {
    // An empty name means that the code has no flag, and it is left out of the set.
    const std::wstring flag = player_setup::core::TrackFlagAssetName(code);
    // Narrows each wide character to a char, which suits names made of plain ASCII letters.
    if (!flag.empty()) names.insert(std::string(flag.begin(), flag.end()));
  };
  std::wstring code;
  for (wchar_t a = L'a'; a <= L'z'; ++a) {
    for (wchar_t b = L'a'; b <= L'z'; ++b) {
      // Tries all 676 two-letter and 17,576 three-letter codes instead of a list, so a mapping
      // added later is picked up without touching this test.
      add(std::wstring{a, b});
      for (wchar_t c = L'a'; c <= L'z'; ++c) add(std::wstring{a, b, c});
    }
  }
  // Codes with a region or script, which the letter loops cannot form.
  for (const wchar_t* special : {L"pt-br", L"pt-latn-br", L"zh-tw", L"zh-hant", L"zh-hant-hk"}) {
    add(special);
  }
  for (const auto& item : player_setup::core::kLanguageComboItems) {
    names.insert(std::string(item.flag.begin(), item.flag.end()));
  }
  return names;
}

TEST(Artwork, EveryFlagTheLanguageListsNameExistsAndNoOther) {
  const std::set<std::string> needed = NeededFlagNames();
  const auto drawn = tl::artwork::FlagNames();
  // Compared as sets, so the order of the generator's names does not matter, but a missing or
  // surplus name fails.
  EXPECT_EQ(std::set<std::string>(drawn.begin(), drawn.end()), needed);
  std::set<std::string> committed;
  for (const auto& entry : std::filesystem::directory_iterator(Assets() / "flags")) {
    // The stem drops the extension, leaving the bare flag name. Any surplus file in the folder
    // fails the comparison below.
    committed.insert(entry.path().stem().string());
  }
  EXPECT_EQ(committed, needed);
  for (const std::string& name : needed) {
    SCOPED_TRACE(name);
    const Bitmap flag = Load(Assets() / "flags" / (name + ".png"));
    EXPECT_EQ(flag.width, static_cast<uint32_t>(tl::artwork::kFlagWidth));
    EXPECT_EQ(flag.height, static_cast<uint32_t>(tl::artwork::kFlagHeight));
    if (name == "np") {
      EXPECT_EQ(Pixel(flag, 2, 16)[3], 0);  // the pennants stand on a clear ground
    } else {
      // The middle of every other flag is opaque.
      EXPECT_EQ(Pixel(flag, 24, 16)[3], 255);
      EXPECT_EQ(Pixel(flag, 0, 0)[3] < 255, true);  // rounded corners
    }
  }
  // A name without a flag gives null, not an empty picture.
  EXPECT_EQ(tl::artwork::DrawFlag("xx"), nullptr);
}

TEST(Artwork, TheApplicationFolderHoldsTheAssets) {
  // The folder the build fills. The list samples the top level and each of three subfolders, and
  // the files are compared byte for byte, so an outdated copy fails as well as a missing one.
  const std::filesystem::path folder = TL_APP_ASSETS_DIR;
  for (const char* file : {"Vozuzeru.rov", "DudJetbg.png", "icons/TolvaneX.png", "flags/pl.png",
                           "fonts/fonts.conf"}) {
    EXPECT_EQ(test::ReadAll(folder / file), test::ReadAll(Assets() / file)) << file;
  }
}

}  // namespace
