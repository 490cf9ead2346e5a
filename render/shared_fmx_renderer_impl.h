// The scene renderer's private state and drawing routines, shared by the files that paint
// each group of controls. Sizes are scene pixels, colours ARGB with alpha in the top byte.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "form/bitmap.h"
#include "form/node.h"
#include "render/cairo_surface_ref.h"
#include "render/drawing_cache.h"
#include "render/layer_cache.h"
#include "render/rect.h"
#include "render/shared_fmx_renderer.h"
#include "render/style_atlas.h"
#include "render/text_layout_engine.h"

typedef struct _cairo cairo_t;

namespace tl::skia {

class GpuBackend;
class TextLayout;
struct TextLayoutOptions;

struct SharedFmxRenderer::Impl {
  using Bitmap = ui::fmx::detail::Bitmap;
  using Node = ui::fmx::detail::Node;

  struct CachedTexture {
    int32_t width = 0;  // of the bitmap when it was copied in
    int32_t height = 0;
    CairoSurfaceRef image;
  };

  // Builds the text engine and checks the inputs; the style assets are loaded by the caller
  // of loadStyleAssets, so a failure there destroys what was built.
  Impl(GpuBackend& backend, std::filesystem::path assetsFolder,
       std::shared_ptr<const Typeface> typeface, std::shared_ptr<FontManager> fontManager,
       SharedFmxHostCallbacks callbacks);
  void loadStyleAssets();

  uint64_t render(const ui::fmx::Scene& scene, float x, float y, float scale);
  uint64_t renderLayer(const ui::fmx::Scene& scene, float x, float y, float scale, uint64_t revision);
  // Draws the scene onto the canvas; returns until when (clock) the drawing holds.
  uint64_t paint(cairo_t* canvas, const ui::fmx::Scene& scene, double x, double y, float scale);

  // Images and files.
  static bool decodeImage(const uint8_t* data, size_t size, Bitmap* out);
  // The image of the bitmap's identity, copied in on first use; owned by the cache. Throws for
  // an unusable or unidentified bitmap, a reused identity of another size, a failed copy.
  cairo_surface_t* textureFor(const Bitmap& bitmap);
  void drawBitmap(cairo_t* canvas, const Bitmap& bitmap, const Rect& destination,
                  float opacity);
  void drawBitmapPart(cairo_t* canvas, const Bitmap& bitmap, const Rect& source,
                      const Rect& destination, float opacity);
  // Decodes the asset into out (its size and identity) and image; the decoded pixels are let go
  // once copied into the image, which is all that is drawn from.
  void loadStyleBitmap(const char* fileName, Bitmap* out, CairoSurfaceRef* image);

  // Scene.
  void drawNode(cairo_t* canvas, const Node& node, bool formRoot);
  [[noreturn]] void noteUnsupported(const Node& node);
  void drawBackground(cairo_t* canvas, const ui::fmx::detail::RectF& rect, float dpiScale);
  void drawBackgroundTiles(cairo_t* canvas, cairo_surface_t* tile, const Rect& rect,
                           float dpiScale) const;

  // Style atlas.
  // The piece of the atlas at the rectangle (whole atlas pixels) as an image of its own, made
  // on first use: sampling it pads at the piece's edges, which keeps filtering inside the piece
  // without a view of the atlas per drawing.
  cairo_surface_t* atlasPiece(const Rect& source);
  void drawStylePatch(cairo_t* canvas, const Patch& patch, const Rect& destination);
  void drawStylePiece(cairo_t* canvas, const Piece& piece, const Rect& destination);

  // Simple controls.
  void drawText(cairo_t* canvas, const Node& node, const std::wstring& text, uint32_t color,
                const Rect& rect, float opacityOverride, bool centred);
  void drawFilledRect(cairo_t* canvas, const Node& node);
  void drawCalloutRectangle(cairo_t* canvas, const Node& node);
  // The image button's bitmap for its state: the most specific usable one of its hovered,
  // pressed and second-press images, else its up image (disabled: its disabled image, else
  // the up image); null when none is usable.
  static const Bitmap* selectedButtonImage(const Node& node);
  void drawImageButton(cairo_t* canvas, const Node& node);
  void drawStandardButton(cairo_t* canvas, const Node& node);
  void drawPlaylistToolbarButton(cairo_t* canvas, const Node& node);
  void drawCheckable(cairo_t* canvas, const Node& node);
  void drawTabControl(cairo_t* canvas, const Node& node);
  void drawGroupBox(cairo_t* canvas, const Node& node);
  void drawProgressBar(cairo_t* canvas, const Node& node);

  // Input controls.
  void drawEdit(cairo_t* canvas, const Node& node);
  void drawComboBox(cairo_t* canvas, const Node& node);
  void drawTrackBar(cairo_t* canvas, const Node& node);
  void drawSpinBox(cairo_t* canvas, const Node& node);
  void drawColorPanel(cairo_t* canvas, const Node& node);
  // Opaque ARGB of the hue, saturation and lightness, each clamped to 0..1.
  static uint32_t hslColor(float hue, float saturation, float lightness);

  void drawStringGrid(cairo_t* canvas, const Node& grid);

  // Text services.
  TextLayoutOptions serviceOptions(const ui::fmx::TextStyle& style) const;
  std::shared_ptr<const TextLayout> serviceLayout(const ui::fmx::TextStyle& style,
                                                  const std::wstring& text);

  // Destroyed in reverse: the key lists, the two style images and bitmaps, the images, the callbacks, the
  // text engine, the typeface, the font manager, the folder.
  GpuBackend& backend;
  std::filesystem::path assetsFolder;
  std::shared_ptr<FontManager> fontManager;
  std::shared_ptr<const Typeface> typeface;
  TextLayoutEngine textEngine;
  SharedFmxHostCallbacks callbacks;
  std::unordered_map<uint64_t, CachedTexture> textureCache;
  std::unordered_map<uint64_t, CairoSurfaceRef> pieceImages;  // by the piece's edges
  // Nine-sliced frames and form backgrounds as last drawn.
  DrawingCache drawings{1024, 48u << 20};
  // Whole layers as last drawn, one per scene.
  LayerCache layers{64u << 20};
  // The clock time until which the drawing under way stays true (a caret's next blink).
  uint64_t drawingHoldsUntil = UINT64_MAX;
  Bitmap styleAtlas;  // size and identity; no pixels
  Bitmap backgroundTile;
  CairoSurfaceRef styleAtlasImage;
  CairoSurfaceRef backgroundTileImage;
  uint64_t uploadCount = 0;
  std::set<std::string> reportedKeys;
  std::vector<std::string> unsupportedList;  // the reported keys in the order first met
};

// Lays the whole text out; never null (the engine throws rather than give nothing).
std::shared_ptr<const TextLayout> requireTextLayout(TextLayoutEngine& engine,
                                                    const std::wstring& text,
                                                    const TextLayoutOptions& options);

// The visible part of the node's tree: its rectangle joined with its children's bounds; an
// invisible node gives the empty rectangle.
Rect compositionBounds(const ui::fmx::detail::Node& node);

// Linear (extended-range) targets get a layer over the bounds in which translucent controls
// blend as on sRGB targets. Cairo canvases are always 8-bit sRGB here, so nothing is needed.
void SaveFmxCompositionLayer(cairo_t& canvas, const Rect& bounds);

// UTF-8 of a wide text of code points; throws std::runtime_error "FMX text contains an invalid
// Unicode code point" for a surrogate or a value above 0x10FFFF.
std::string wideToUtf8(const std::wstring& text);

inline Rect toRect(const ui::fmx::detail::RectF& rect) {
  return {rect.left, rect.top, rect.right, rect.bottom};
}

}  // namespace tl::skia
