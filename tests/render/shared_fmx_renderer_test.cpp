// The scene renderer's construction, frame placement, node dispatch, reports of nodes it
// cannot draw, its image cache keyed by bitmap identity, and the form background.
#include "render/shared_fmx_renderer.h"

#include <cairo.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <functional>
#include <limits>
#include <stdexcept>

#include "render/font_manager.h"
#include "render/shared_fmx_renderer_impl.h"
#include "tests/render/renderer_fixture.h"
#include "tests/render/text_engine_fixture.h"

namespace {

using tl::skia::SharedFmxRenderer;
using ui::fmx::detail::Node;
using ui::fmx::detail::NodeKind;

// Turns the outcome of a call into text: the message of a standard exception, or an empty string
// if none was thrown. Comparing with an expected message thus checks both that the call failed and
// why.
std::string ErrorOf(const std::function<void()>& call) {
  try {
    call();
  } catch (const std::exception& error) {
    return error.what();
  }
  return "";
}

TEST(SharedFmxRendererConstruction, RefusesMissingHostPiecesAndUnusableStyleAssets) {
  auto fonts = test::SharedFontManager();
  auto typeface = fonts->matchFamilyStyle("Helvetica Neue", false);
  test::Frame frame(8, 8);
  test::HostState host;
  // A case builds an assets folder, may spoil the callbacks, and says which of typeface and font
  // manager are passed. One thing is wrong in each, so the message can be tied to it.
  struct Case {
    const char* what;
    std::function<void(const std::filesystem::path&)> prepare;
    std::function<void(tl::skia::SharedFmxHostCallbacks&)> callbacks;
    bool withTypeface;
    bool withFonts;
    std::string error;  // "@" stands for the folder
  };
  // The two neutral choices: a complete assets folder, and callbacks left as they are.
  const auto signature = [](const std::filesystem::path& folder) {
    test::WriteSignatureAssets(folder);
  };
  const auto keep = [](tl::skia::SharedFmxHostCallbacks&) {};
  const std::vector<Case> cases = {
      {"no typeface", signature, keep, false, true,
       "Skia FMX renderer requires a host-provided typeface"},
      {"no font manager", signature, keep, true, false,
       "Skia FMX renderer requires a host-provided font manager"},
      {"no clock", signature, [](auto& c) { c.clock = nullptr; }, true, true,
       "Skia FMX renderer requires host clock and clipboard callbacks"},
      {"no clipboard reader", signature, [](auto& c) { c.read_clipboard = nullptr; }, true, true,
       "Skia FMX renderer requires host clock and clipboard callbacks"},
      {"no clipboard writer", signature, [](auto& c) { c.write_clipboard = nullptr; }, true, true,
       "Skia FMX renderer requires host clock and clipboard callbacks"},
      {"no atlas", [](const auto& f) { std::filesystem::create_directories(f); }, keep, true, true,
       "Cannot open Skia FMX style asset: @/Vozuzeru.rov"},
      {"empty atlas",
       [&](const auto& f) {
         // The folder is complete before one file is spoilt, so the tile and everything else in it
         // are still good.
         signature(f);
         std::filesystem::resize_file(f / "Vozuzeru.rov", 0);
       },
       keep, true, true, "Invalid Skia FMX style asset size: @/Vozuzeru.rov"},
      {"atlas above 64 MiB",
       [&](const auto& f) {
         signature(f);
         // The file still begins with a valid PNG, but at one byte over 64 MiB it must be refused
         // for its size.
         std::filesystem::resize_file(f / "Vozuzeru.rov", 67108865);
       },
       keep, true, true, "Invalid Skia FMX style asset size: @/Vozuzeru.rov"},
      {"atlas that is no picture",
       [&](const auto& f) {
         signature(f);
         std::ofstream(f / "Vozuzeru.rov", std::ios::binary | std::ios::trunc) << "no picture";
       },
       keep, true, true, "Cannot decode Skia FMX style asset: @/Vozuzeru.rov"},
      {"atlas one pixel too narrow", [&](const auto& f) { test::WriteSignatureAssets(f, 795, 688); },
       keep, true, true, "Vozuzeru.rov is smaller than the native FMX style atlas"},
      {"atlas one pixel too low", [&](const auto& f) { test::WriteSignatureAssets(f, 796, 687); },
       keep, true, true, "Vozuzeru.rov is smaller than the native FMX style atlas"},
      {"atlas that is a FIFO, which would block",
       [&](const auto& f) {
         // The FIFO has no writer, so a blocking open would hang the test. It is refused with the
         // message for a bad size, as a folder is, and not as a file that cannot be opened.
         signature(f);
         std::filesystem::remove(f / "Vozuzeru.rov");
         ::mkfifo((f / "Vozuzeru.rov").c_str(), 0600);
       },
       keep, true, true, "Invalid Skia FMX style asset size: @/Vozuzeru.rov"},
      {"atlas that is a folder",
       [&](const auto& f) {
         signature(f);
         std::filesystem::remove(f / "Vozuzeru.rov");
         std::filesystem::create_directory(f / "Vozuzeru.rov");
       },
       keep, true, true, "Invalid Skia FMX style asset size: @/Vozuzeru.rov"},
      {"no background tile",
       [&](const auto& f) {
         // The atlas is intact here, so the error has to come from looking for the second asset.
         signature(f);
         std::filesystem::remove(f / "DudJetbg.png");
       },
       keep, true, true, "Cannot open Skia FMX style asset: @/DudJetbg.png"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::TempDir dir;
    // This subfolder does not exist until the case's prepare step makes it.
    const auto folder = dir.path() / "assets";
    c.prepare(folder);
    // Made anew for each case, so a callback set to null does not carry over into the next one.
    auto callbacks = test::Callbacks(host);
    c.callbacks(callbacks);
    std::string want = c.error;
    // The folder's path is known only while the case runs, so it is put into the expected message
    // here. Messages without the mark are compared as written.
    if (const auto at = want.find('@'); at != std::string::npos) {
      want.replace(at, 1, folder.string());
    }
    EXPECT_EQ(ErrorOf([&] {
                SharedFmxRenderer renderer(frame.backend(), folder,
                                           c.withTypeface ? typeface : nullptr,
                                           c.withFonts ? fonts : nullptr, callbacks);
              }),
              want);
  }
}

TEST(SharedFmxRendererConstruction, UploadsBothStyleAssetsAtOnce) {
  test::RendererHarness harness;
  // These two, the atlas and the background tile, are the base that the image tests below count
  // from: one picture more makes 3.
  EXPECT_EQ(harness.renderer().textureUploads(), 2u);
  EXPECT_EQ(harness.renderer().cachedTextureCount(), 2u);
  // Their decoded pixels are not kept beside the images drawn from.
  EXPECT_EQ(harness.renderer().keptBitmapBytes(), 0u);
  EXPECT_TRUE(harness.renderer().unsupportedNodes().empty());
  // A picture exactly as large as the table also passes.
  test::TempDir dir;
  test::WriteSignatureAssets(dir.path(), 796, 688);
  auto fonts = test::SharedFontManager();
  test::HostState host;
  EXPECT_NO_THROW(SharedFmxRenderer(harness.frame().backend(), dir.path(),
                                    fonts->matchFamilyStyle("Helvetica Neue", false), fonts,
                                    test::Callbacks(host)));
}

TEST(SharedFmxRendererRender, RefusesBadPlacementsBeforeTouchingTheCanvas) {
  test::RendererHarness harness;
  auto scene = test::SceneOf(nullptr);
  harness.frame().backend().submitFrame();  // no frame open from here on

  // A scene made by default has no root. Rendering it must return before the backend is asked for
  // a canvas, which would fail with no frame open.
  ui::fmx::Scene empty;
  EXPECT_NO_THROW(harness.renderer().render(empty, 0, 0, 1));  // no root: nothing at all

  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    float x, y, scale;
  };
  // Zero, negative, infinite and NaN scales, then offsets that are not finite on either axis.
  for (const Case c : {Case{0, 0, 0}, Case{0, 0, -1}, Case{0, 0, inf}, Case{0, 0, nan},
                       Case{inf, 0, 1}, Case{0, -inf, 1}, Case{nan, 0, 1}}) {
    SCOPED_TRACE(std::to_string(c.x) + ", " + std::to_string(c.y) + " x" + std::to_string(c.scale));
    EXPECT_EQ(ErrorOf([&] { harness.renderer().render(*scene, c.x, c.y, c.scale); }),
              "Skia FMX renderer received invalid scene placement");
  }
  // With a good placement the call gets as far as the backend and fails there. The errors above
  // carry the placement message instead, so that check must come before the canvas is asked for.
  EXPECT_EQ(ErrorOf([&] { harness.renderer().render(*scene, 0, 0, 1); }),
            "Skia Metal: rysowanie poza klatką");
}

TEST(SharedFmxRendererRender, PlacesTheSceneAndLeavesTheCanvasAsItFoundIt) {
  test::RendererHarness harness(100, 100);
  auto node = test::MakeNode(NodeKind::Rectangle, "Box", 10, 10, 20, 20);
  node->has_fill = true;
  node->fill_color = 0xFF00FF00;
  auto scene = test::SceneOf(std::move(node), 40, 40);
  harness.frame().clear(0xFF000000);
  cairo_t* canvas = harness.frame().backend().target();
  cairo_matrix_t before;
  cairo_get_matrix(canvas, &before);
  harness.renderer().render(*scene, 5, 7, 2);
  // The box from 10 to 20 is doubled and moved by (5, 7): x runs from 5 + 20 = 25 to 45 and y from
  // 27 to 47. Pixels 25 to 44 and 27 to 46 are therefore green, and the neighbours 24 and 45 stay
  // black.
  EXPECT_EQ(harness.frame().pixel(25, 27), 0xFF00FF00u);
  EXPECT_EQ(harness.frame().pixel(44, 46), 0xFF00FF00u);
  EXPECT_EQ(harness.frame().pixel(24, 27), 0xFF000000u);
  EXPECT_EQ(harness.frame().pixel(45, 47), 0xFF000000u);
  cairo_matrix_t after;
  cairo_get_matrix(canvas, &after);
  // The matrix is six doubles with no padding, so comparing bytes demands that it came back
  // exactly, with no rounding left over from undoing the scale.
  EXPECT_EQ(std::memcmp(&before, &after, sizeof before), 0);

  // A scale too small to show anything passes and draws nothing, and the canvas still draws.
  harness.frame().clear(0xFF000000);
  EXPECT_NO_THROW(harness.renderer().render(*scene, 0, 0, std::numeric_limits<float>::denorm_min()));
  EXPECT_EQ(harness.frame().pixel(0, 0), 0xFF000000u);
  // A cairo context in an error state ignores further drawing, so a visible box here shows that
  // the tiny scale left no error behind.
  harness.renderer().render(*scene, 0, 0, 1);
  EXPECT_EQ(harness.frame().pixel(15, 15), 0xFF00FF00u);
}

TEST(SharedFmxRendererRender, ReportsAVisibleNodeItCannotDrawOnceButRefusesItEveryFrame) {
  test::RendererHarness harness;
  auto panel = test::MakeNode(NodeKind::Other, "Panel1", 10, 10, 50, 50);
  panel->class_name = "TPanel";
  auto scene = test::SceneOf(std::move(panel));
  testing::internal::CaptureStderr();
  // Three frames separate the two behaviours: the exception comes each time, while the line on
  // stderr and the entry in the list appear once.
  for (int frame = 0; frame < 3; ++frame) {
    EXPECT_EQ(ErrorOf([&] { harness.draw(*scene); }), "Unsupported visible FMX node: TPanel:Panel1");
  }
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "Skia FMX renderer does not draw visible node TPanel:Panel1\n");
  EXPECT_EQ(harness.renderer().unsupportedNodes(), std::vector<std::string>{"TPanel:Panel1"});

  // The canvas is back as it was: a square drawn now lands at the frame's origin, unclipped.
  cairo_t* canvas = harness.frame().backend().target();
  cairo_set_source_rgb(canvas, 0, 0, 1);
  // A clip to the panel's rectangle, which starts at 10, or a leftover offset would keep this
  // square away from pixel (0, 0).
  cairo_rectangle(canvas, 0, 0, 4, 4);
  cairo_fill(canvas);
  EXPECT_EQ(harness.frame().pixel(0, 0), 0xFF0000FFu);

  // An empty rectangle, an invisible parent or the root of a form is not reported.
  Node& node = *scene->root->children[0];
  // With left equal to right the panel covers nothing, so there is nothing it fails to show.
  node.rect = {10, 10, 10, 50};
  EXPECT_NO_THROW(harness.draw(*scene));
  node.rect = {10, 10, 50, 50};
  scene->root->visible = false;
  EXPECT_NO_THROW(harness.draw(*scene));
  scene->root->visible = true;
  scene->root->kind = NodeKind::Other;
  scene->root->class_name = "TForm";
  // Removes the panel, so that it cannot be what is refused next. It also destroys it, so node
  // must not be used from here on.
  scene->root->children.clear();
  scene->is_form = true;
  EXPECT_NO_THROW(harness.draw(*scene));
  // The same root is refused once the scene is no longer a form: the flag excuses it, not its
  // class name.
  scene->is_form = false;
  EXPECT_EQ(ErrorOf([&] { harness.draw(*scene); }), "Unsupported visible FMX node: TForm:Root");

  // A kind beyond the table is reported whatever its class.
  auto odd = test::MakeNode(static_cast<NodeKind>(99), "Odd", 0, 0, 0, 0);
  // The node has an empty rectangle as well, which spared the panel above but does not spare an
  // unknown kind.
  odd->class_name = "TRectangle";
  auto oddScene = test::SceneOf(std::move(odd));
  testing::internal::CaptureStderr();
  EXPECT_EQ(ErrorOf([&] { harness.draw(*oddScene); }), "Unsupported visible FMX node: TRectangle:Odd");
  testing::internal::GetCapturedStderr();
  // The list keeps what earlier scenes reported, in the order of the first reports.
  EXPECT_EQ(harness.renderer().unsupportedNodes(),
            (std::vector<std::string>{"TPanel:Panel1", "TForm:Root", "TRectangle:Odd"}));
}

TEST(SharedFmxRendererImages, AnImageWithoutAPictureDrawsNothing) {
  test::RendererHarness harness(64, 64);
  auto image = test::MakeNode(NodeKind::Other, "Picture", 0, 0, 64, 64);
  // The kind is Other, as for the refused panel; the class name is what makes the renderer treat
  // this node as an image.
  image->class_name = "TImage";
  auto scene = test::SceneOf(std::move(image), 64, 64);
  EXPECT_NO_THROW(harness.draw(*scene));
  EXPECT_EQ(harness.frame().pixel(32, 32), 0xFF000000u);
  // Pixels short of the last row make a picture unusable: skipped, not drawn, not an error.
  Node& node = *scene->root->children[0];
  node.fill_image = test::SolidBitmap(4, 4, 0xFFFF0000);
  // A 4 x 4 picture needs 4 x 4 x 4 = 64 bytes, and one is taken away.
  node.fill_image.pixels.resize(4 * 4 * 4 - 1);
  EXPECT_NO_THROW(harness.draw(*scene));
  EXPECT_EQ(harness.frame().pixel(32, 32), 0xFF000000u);
  // Still the two style assets alone, so the short picture was not uploaded either.
  EXPECT_EQ(harness.renderer().cachedTextureCount(), 2u);
  // A usable one is stretched over the node at its opacity.
  node.fill_image = test::SolidBitmap(4, 4, 0xFFFF0000);
  node.opacity = 0.5f;
  harness.draw(*scene);
  // Full red at half opacity over black is 127.5, which may round to 127 or 128; hence the
  // tolerance of 1.
  EXPECT_TRUE(test::Near(harness.frame().pixel(32, 32), 0xFF800000, 1))
      << test::Hex(harness.frame().pixel(32, 32));
  // The corner has the same colour, so the 4 x 4 picture reaches the edges of the 64 x 64 node.
  EXPECT_TRUE(test::Near(harness.frame().pixel(63, 0), 0xFF800000, 1));
}

TEST(SharedFmxRendererImages, ImagesAreKeyedByIdentityUntilReleased) {
  test::RendererHarness harness(32, 32);
  auto image = test::MakeNode(NodeKind::Other, "Picture", 0, 0, 32, 32);
  image->class_name = "TImage";
  auto scene = test::SceneOf(std::move(image), 32, 32);
  Node& node = *scene->root->children[0];
  node.fill_image = test::SolidBitmap(8, 8, 0xFFFF0000);
  const uint64_t identity = node.fill_image.identity;
  harness.draw(*scene);
  // Two style assets and this picture.
  EXPECT_EQ(harness.renderer().textureUploads(), 3u);
  EXPECT_EQ(harness.renderer().cachedTextureCount(), 3u);

  // New pixels under the same identity and size: the first upload is what is drawn.
  node.fill_image = test::SolidBitmap(8, 8, 0xFF0000FF);
  // SolidBitmap gave the new picture an identity of its own; putting the old one back makes the
  // cache take it for the picture it already holds.
  node.fill_image.identity = identity;
  harness.draw(*scene);
  EXPECT_EQ(harness.frame().pixel(16, 16), 0xFFFF0000u);
  EXPECT_EQ(harness.renderer().textureUploads(), 3u);

  // The same identity with another size is a mistake of the caller.
  node.fill_image = test::SolidBitmap(9, 8, 0xFF0000FF);
  // Width 9 against the cached 8. The draw is refused, and the first upload stays in the cache, as
  // the count of 3 below shows.
  node.fill_image.identity = identity;
  EXPECT_EQ(ErrorOf([&] { harness.draw(*scene); }),
            "FMX bitmap identity was reused with different dimensions");

  // Released, the identity is uploaded afresh, pixels and size included.
  harness.renderer().release_bitmap(0);
  EXPECT_EQ(harness.renderer().cachedTextureCount(), 3u);
  harness.renderer().release_bitmap(identity);
  EXPECT_EQ(harness.renderer().cachedTextureCount(), 2u);
  harness.draw(*scene);
  EXPECT_EQ(harness.frame().pixel(16, 16), 0xFF0000FFu);
  // Uploads are counted over the renderer's life and do not go down on a release: two assets, the
  // red picture and now the blue one.
  EXPECT_EQ(harness.renderer().textureUploads(), 4u);
  harness.renderer().release_bitmap(identity);
  harness.renderer().release_bitmap(identity);  // twice is harmless
  EXPECT_EQ(harness.renderer().cachedTextureCount(), 2u);

  // A usable bitmap without identity cannot be cached.
  node.fill_image.identity = 0;
  EXPECT_EQ(ErrorOf([&] { harness.draw(*scene); }),
            "FMX renderer received an invalid or unidentified bitmap");
}

TEST(SharedFmxRendererImages, APictureCairoCannotHoldIsRefusedWithTheUploadError) {
  test::RendererHarness harness(32, 32);
  auto image = test::MakeNode(NodeKind::Other, "Wide", 0, 0, 32, 32);
  image->class_name = "TImage";
  // Cairo image surfaces take at most 32767 pixels a side. The pixel data itself is complete, so
  // the picture passes as usable and fails at the upload.
  image->fill_image = test::SolidBitmap(40000, 1, 0xFFFF0000);
  auto scene = test::SceneOf(std::move(image), 32, 32);
  EXPECT_EQ(ErrorOf([&] { harness.draw(*scene); }),
            "Ganesh could not upload an FMX bitmap to the active GPU");
  // A failed upload leaves no entry behind that a later draw could find.
  EXPECT_EQ(harness.renderer().cachedTextureCount(), 2u);
}

TEST(SharedFmxRendererBackground, FormsGetTheTiledBackgroundAndTwoBorders) {
  for (const float dpi : {1.0f, 2.0f}) {
    SCOPED_TRACE("dpi " + std::to_string(dpi));
    test::RendererHarness harness(420, 380);
    auto scene = test::SceneOf(nullptr, 420, 380);
    scene->is_form = true;
    scene->dpi_scale = dpi;
    scene->root->kind = NodeKind::Other;
    scene->root->class_name = "TForm";
    harness.draw(*scene, 0xFFFFFFFF);
    // The 40 x 35 tile covers 400 x 350 units at dpi 1 (twice that at dpi 2), in quarters of
    // one colour each; probes keep away from the quarters' edges, where filtering blends.
    const auto tile = [&](int x, int y) {
      // Pixels are first turned into units, then wrapped at the tile's size. The probe (300, 300)
      // falls in the last quarter at dpi 1, but at dpi 2 it is (150, 150) and falls in the first.
      // At dpi 1 x = 405 wraps to 5, so the repeat is probed too.
      const float u = std::fmod(x / dpi, 400.0f);
      const float v = std::fmod(y / dpi, 350.0f);
      return test::kTileColors[(u >= 200 ? 1 : 0) + (v >= 175 ? 2 : 0)];
    };
    for (const auto& [x, y] : {std::pair{30, 40}, {150, 130}, {260, 60}, {60, 220}, {300, 300},
                               {405, 30}, {30, 375}, {410, 375}}) {
      const uint32_t want = tile(x, y);
      // The tolerance of 10 leaves room for the darkening that is drawn over the tiles.
      EXPECT_TRUE(test::Near(harness.frame().pixel(x, y), want, 10))
          << x << "," << y << " " << test::Hex(harness.frame().pixel(x, y)) << " vs "
          << test::Hex(want);
    }
    // The middle is darkened a little more than the sides.
    const uint32_t side = harness.frame().pixel(8, 100);
    // Columns 8 and 199 lie in the same quarter of the tile at both scales, so the difference
    // between them comes from the darkening and not from the tile.
    const uint32_t middle = harness.frame().pixel(199, 100);
    EXPECT_LT(test::Channel(middle, 16), test::Channel(side, 16));
    // The black outer border on the first column and row (its right and bottom sides fall just
    // outside a frame of the form's size), the grey inner one 2 x dpi pixels in on every side.
    EXPECT_EQ(harness.frame().pixel(0, 100), 0xFF000000u);
    EXPECT_EQ(harness.frame().pixel(100, 0), 0xFF000000u);
    EXPECT_NE(harness.frame().pixel(1, 100), 0xFF000000u);
    EXPECT_NE(harness.frame().pixel(419, 100), 0xFF000000u);
    // 2 at dpi 1 and 4 at dpi 2, so the right-hand line is looked for at column 418 or 416.
    const int inner = static_cast<int>(2 * dpi);
    EXPECT_EQ(harness.frame().pixel(inner, 100), 0xFF404040u);
    EXPECT_EQ(harness.frame().pixel(100, inner), 0xFF404040u);
    EXPECT_EQ(harness.frame().pixel(420 - inner, 100), 0xFF404040u);
    EXPECT_EQ(harness.frame().pixel(100, 380 - inner), 0xFF404040u);
  }
}

TEST(SharedFmxRendererBackground, AFormFarLargerThanTheFrameCostsOnlyTheFrame) {
  test::RendererHarness harness(64, 64);
  // At 400 x 350 units a tile this would be about 7.5 million by 8.6 million tiles. The size is
  // also beyond what a 32-bit int can hold.
  auto scene = test::SceneOf(nullptr, 3e9f, 3e9f);
  scene->is_form = true;
  scene->root->kind = NodeKind::Other;
  scene->root->class_name = "TForm";
  EXPECT_NO_THROW(harness.draw(*scene));  // would not end if every tile were visited
  EXPECT_TRUE(test::Near(harness.frame().pixel(32, 32), test::kTileColors[0], 10));
}

TEST(SharedFmxRendererHelpers, CompositionBoundsJoinTheVisibleTree) {
  auto root = test::MakeNode(NodeKind::Layout, "Root", 10, 10, 20, 20);
  auto a = test::MakeNode(NodeKind::Rectangle, "A", 0, 15, 12, 40);
  auto hidden = test::MakeNode(NodeKind::Rectangle, "Hidden", -100, -100, 500, 500);
  hidden->visible = false;
  auto empty = test::MakeNode(NodeKind::Rectangle, "Empty", 30, 30, 30, 90);
  auto deep = test::MakeNode(NodeKind::Rectangle, "Deep", 50, 5, 60, 8);
  // Deep lies outside its parent, whose own rectangle has no width, so it can be found only by
  // going on into the children of an empty node.
  empty->children.push_back(std::move(deep));
  root->children.push_back(std::move(a));
  root->children.push_back(std::move(hidden));
  root->children.push_back(std::move(empty));
  // Left 0 and bottom 40 come from A, top 5 and right 60 from Deep. The bottom of 90 of the empty
  // node and the large hidden one leave no trace.
  EXPECT_EQ(tl::skia::compositionBounds(*root), (tl::skia::Rect{0, 5, 60, 40}));
  root->visible = false;
  EXPECT_EQ(tl::skia::compositionBounds(*root), (tl::skia::Rect{}));
  // An empty rectangle of its own gives way to its children's.
  auto lone = test::MakeNode(NodeKind::Layout, "Lone", 5, 5, 5, 5);
  lone->children.push_back(test::MakeNode(NodeKind::Rectangle, "C", 1, 2, 3, 4));
  // Counting the point (5, 5) of the parent would have stretched the result to 5 on the right and
  // at the bottom.
  EXPECT_EQ(tl::skia::compositionBounds(*lone), (tl::skia::Rect{1, 2, 3, 4}));
}

TEST(SharedFmxRendererHelpers, WideTextBecomesUtf8AndInvalidCodePointsAreRefused) {
  struct Case {
    std::wstring text;
    std::string utf8;
  };
  const Case valid[] = {
      {L"", ""},
      {L"abc", "abc"},
      {L"Zażółć", "Za\xC5\xBC\xC3\xB3\xC5\x82\xC4\x87"},
      {std::wstring(1, wchar_t(0x7FF)), "\xDF\xBF"},
      {std::wstring(1, wchar_t(0xFFFF)), "\xEF\xBF\xBF"},
      {std::wstring(1, wchar_t(0x1F600)), "\xF0\x9F\x98\x80"},
      {std::wstring(1, wchar_t(0x10FFFF)), "\xF4\x8F\xBF\xBF"},
  };
  // The single code points include the last ones that fit in two, three and four bytes of UTF-8:
  // 0x7FF, 0xFFFF and 0x10FFFF.
  for (const Case& c : valid) EXPECT_EQ(tl::skia::wideToUtf8(c.text), c.utf8);
  // The two ends of the surrogate range, the first value past Unicode, and one that is -1 in a
  // signed 32-bit wchar_t, which a check for values that are too large would miss if it compared
  // them as signed.
  for (const uint32_t bad : {0xD800u, 0xDFFFu, 0x110000u, 0xFFFFFFFFu}) {
    EXPECT_EQ(ErrorOf([&] { tl::skia::wideToUtf8(std::wstring(1, static_cast<wchar_t>(bad))); }),
              "FMX text contains an invalid Unicode code point");
  }
}

TEST(SharedFmxRendererHost, ClockAndClipboardGoToTheHostUnchanged) {
  test::RendererHarness harness;
  // Too large for 32 bits, so a narrowing on the way would show.
  harness.host().now_ms = 123456789012345ull;
  EXPECT_EQ(harness.renderer().tick_count_ms(), 123456789012345ull);
  std::wstring text = L"old";
  // The clipboard starts empty: the read reports false, yet the old text is gone.
  EXPECT_FALSE(harness.renderer().read_clipboard_text(text));
  EXPECT_EQ(text, L"");
  EXPECT_TRUE(harness.renderer().write_clipboard_text(L"Zażółć"));
  EXPECT_TRUE(harness.renderer().read_clipboard_text(text));
  EXPECT_EQ(text, L"Zażółć");
  // The failed first read counts as well.
  EXPECT_EQ(harness.host().clipboard_reads, 2);
  EXPECT_EQ(harness.host().clipboard_writes, 1);
}

}  // namespace

namespace {

// Every drawable kind over rectangles a broken layout could give: each frame ends, at worst
// with the text engine's refusal of an infinite width, and the canvas is left as it was.
TEST(SharedFmxRendererRender, HostileGeometryNeverCrashesOrHangs) {
  // One renderer and one frame serve all combinations, so damage done by one of them would also
  // show in those after it.
  test::RendererHarness harness(64, 64);
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // NaN, infinite and enormous edges, a rectangle with its sides swapped, an empty one, and one
  // far outside the frame. At 1e7 a float still counts in whole units, so that last one keeps its
  // width of 50.
  const ui::fmx::detail::RectF rects[] = {
      {nan, nan, nan, nan},   {-inf, -inf, inf, inf}, {0, 0, inf, 20},
      {-1e30f, -1e30f, 1e30f, 1e30f}, {50, 50, 10, 10}, {0, 0, 0, 0},
      {1e7f, 1e7f, 1e7f + 50, 1e7f + 50},
  };
  for (int kind = 1; kind <= 21; ++kind) {
    for (const auto& rect : rects) {
      SCOPED_TRACE("kind " + std::to_string(kind) + " rect " + std::to_string(rect.left) + "," +
                   std::to_string(rect.right));
      auto node = test::MakeNode(static_cast<NodeKind>(kind), "N", 0, 0, 0, 0);
      // The node's width and height stay 0, since only the rectangle is replaced.
      node->rect = rect;
      // The fields from here on give the various kinds something to draw, so that they do not
      // simply return early for lack of content.
      node->text = L"text";
      node->text_prompt = L"prompt";
      node->focused = true;
      node->has_fill = true;
      node->fill_color = 0xFF808080;
      node->callout_length = 5;
      node->items = {L"a"};
      node->item_index = 0;
      // Far more rows than the single one given in grid_rows below, so a count taken on trust
      // would run past the data or take very long.
      node->row_count = 1000000;
      node->grid_rows = {{L"a", L"1"}};
      node->children.push_back(test::MakeNode(NodeKind::TabItem, "T", 0, 0, 10, 10));
      node->children.back()->is_selected = true;
      auto scene = test::SceneOf(std::move(node), 64, 64);
      const std::string error = ErrorOf([&] { harness.draw(*scene); });
      // Any other message fails the test, including the refusal of an unsupported node, so the
      // kinds from 1 to 21 must all be drawable.
      EXPECT_TRUE(error.empty() || error == "Invalid Skia text layout options") << error;
      cairo_matrix_t matrix;
      cairo_get_matrix(harness.frame().backend().target(), &matrix);
      // No offset and a scale of 1 must be back even when the draw ended in an exception halfway
      // through.
      EXPECT_EQ(matrix.x0, 0);
      EXPECT_EQ(matrix.xx, 1);
      // A cairo error sticks to its context and silences later drawing, so it is looked for after
      // each draw.
      EXPECT_EQ(cairo_status(harness.frame().backend().target()), CAIRO_STATUS_SUCCESS);
    }
  }
}

}  // namespace
