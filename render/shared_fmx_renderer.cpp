/*
 * Draws a scene's node tree with Cairo and serves the host's files, images, clock and clipboard to
 * the forms. Each frame takes the canvas from the backend, checks the placement and walks the
 * visible nodes from parent to child; a layer takes the same painting path, but through a cache
 * that calls it back. Bitmaps reach Cairo through one texture cache keyed by identity, which the
 * style images fill first, at construction. The painting code also leaves in one shared field the
 * time until which the drawing holds, and that is what a frame returns.
 */
#include "render/shared_fmx_renderer.h"

#include <cairo.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <stdexcept>

#include "form/scene.h"
#include "platform/utf8_codec.h"
#include "render/cairo_canvas.h"
#include "render/gpu_backend.h"
#include "render/gpu_context.h"
#include "render/image_decoder.h"
#include "render/shared_fmx_renderer_impl.h"

namespace tl::skia {
namespace {

using ui::fmx::detail::bitmap_is_usable;
using ui::fmx::detail::NodeKind;

// Larger files are refused by read_file and the style asset loader alike.
constexpr uint64_t kMaxFileBytes = 67108864;
// Both limits go to the text engine at construction; the byte limit is 16 MiB.
constexpr size_t kTextLayoutCacheEntries = 512;
constexpr size_t kTextLayoutCacheBytes = 16777216;

// The union of two rectangles, in which an empty one counts for nothing. Without that, the {} of a
// hidden node would pull the bounds to the origin: {10, 10, 20, 20} joined with {} stays as it is
// instead of becoming {0, 0, 20, 20}.
Rect joined(const Rect& into, const Rect& other) {
  if (canvas::isEmpty(other)) return into;
  if (canvas::isEmpty(into)) return other;
  return {std::min(into.left, other.left), std::min(into.top, other.top),
          std::max(into.right, other.right), std::max(into.bottom, other.bottom)};
}

// Owns the descriptor and closes it on each way out of the scope, exceptions included; a failed
// open (-1) is left alone. Do not copy one: both copies would close the same descriptor.
struct FileCloser {
  int fd;
  ~FileCloser() {
    if (fd >= 0) ::close(fd);
  }
};

// The regular file's bytes, up to kMaxFileBytes; false for anything else. A FIFO or a device
// would block or never end, so only regular files are read.
bool readRegularFile(const std::filesystem::path& path, std::string& bytes) {
  // O_NONBLOCK lets the open of a FIFO return at once, so that the type check below is reached;
  // O_NOCTTY keeps a terminal from becoming the process's controlling one.
  FileCloser file{::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY)};
  if (file.fd < 0) return false;
  struct stat info {};
  // The open descriptor is examined, not the path, so the file that is checked is the file that is
  // read even if the path is replaced meanwhile.
  if (::fstat(file.fd, &info) != 0 || !S_ISREG(info.st_mode)) return false;
  const auto size = static_cast<uint64_t>(info.st_size);
  if (info.st_size < 0 || size > kMaxFileBytes) return false;
  bytes.resize(static_cast<size_t>(size));
  // pread may return less than asked, so `done` serves as both buffer position and file offset.
  // The length is the one fstat gave: bytes appended later are not read, and an empty file
  // succeeds without a read.
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t got = ::pread(file.fd, bytes.data() + done, bytes.size() - done,
                                static_cast<off_t>(done));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;  // an error, or the file shrank under us
    done += static_cast<size_t>(got);
  }
  return true;
}

}  // namespace

// ---- construction ----

SharedFmxRenderer::Impl::Impl(GpuBackend& backendRef, std::filesystem::path folder,
                              std::shared_ptr<const Typeface> hostTypeface,
                              std::shared_ptr<FontManager> hostFontManager,
                              SharedFmxHostCallbacks hostCallbacks)
    : backend(backendRef),
      assetsFolder(std::move(folder)),
      fontManager(std::move(hostFontManager)),
      typeface(std::move(hostTypeface)),
      textEngine(fontManager, typeface, "", kTextLayoutCacheEntries, kTextLayoutCacheBytes),
      callbacks(std::move(hostCallbacks)) {
  textureCache.max_load_factor(1.0f);
  // The members are tested, not the parameters, which the initialiser list has already moved from.
  if (typeface == nullptr) {
    throw std::runtime_error("Skia FMX renderer requires a host-provided typeface");
  }
  if (fontManager == nullptr) {
    throw std::runtime_error("Skia FMX renderer requires a host-provided font manager");
  }
  // An empty callback is refused here, so the later clock and clipboard calls need no test of
  // their own.
  if (!callbacks.clock || !callbacks.read_clipboard || !callbacks.write_clipboard) {
    throw std::runtime_error("Skia FMX renderer requires host clock and clipboard callbacks");
  }
}

// Needs a backend that can already make textures, since each asset is uploaded as it is loaded.
// The atlas size can be checked afterwards because only the pixels are dropped; width and height
// stay.
void SharedFmxRenderer::Impl::loadStyleAssets() {
  loadStyleBitmap("Vozuzeru.rov", &styleAtlas, &styleAtlasImage);
  loadStyleBitmap("DudJetbg.png", &backgroundTile, &backgroundTileImage);
  if (styleAtlas.width < static_cast<uint32_t>(kStyleAtlasMinWidth) ||
      styleAtlas.height < static_cast<uint32_t>(kStyleAtlasMinHeight)) {
    throw std::runtime_error("Vozuzeru.rov is smaller than the native FMX style atlas");
  }
}

// Reads, decodes and uploads one asset, throwing with its path when a file step or the decoding
// fails. Afterwards `out` keeps the size and identity but no pixels, so drawing has to go through
// `image`.
void SharedFmxRenderer::Impl::loadStyleBitmap(const char* fileName, Bitmap* out,
                                              CairoSurfaceRef* image) {
  const std::filesystem::path path = assetsFolder / fileName;
  FileCloser file{::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY)};
  if (file.fd < 0) throw std::runtime_error("Cannot open Skia FMX style asset: " + path.string());
  // Anything but a regular file has no size to read (a FIFO would block the start-up), and so
  // fails as one: 0 and more than 64 MiB are refused alike.
  struct stat info {};
  const bool regular = ::fstat(file.fd, &info) == 0 && S_ISREG(info.st_mode);
  const uint64_t size = regular ? static_cast<uint64_t>(info.st_size) : 0;
  // One unsigned comparison covers both ends: 0 - 1 wraps to the largest 64-bit value and is
  // refused, while 67108864 gives 67108863, which is not greater than the limit, and passes.
  if (size - 1 > kMaxFileBytes - 1) {
    throw std::runtime_error("Invalid Skia FMX style asset size: " + path.string());
  }
  std::vector<uint8_t> bytes(static_cast<size_t>(size), 0);
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t got = ::pread(file.fd, bytes.data() + done, bytes.size() - done,
                                static_cast<off_t>(done));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) throw std::runtime_error("Cannot read Skia FMX style asset: " + path.string());
    done += static_cast<size_t>(got);
  }
  if (!decodeImage(bytes.data(), bytes.size(), out)) {
    throw std::runtime_error("Cannot decode Skia FMX style asset: " + path.string());
  }
  // textureFor only lends its pointer, so a reference is added for the renderer itself: the style
  // image then survives the removal of its cache entry. The upload reads the pixels and so must
  // come before they are dropped.
  image->reset(cairo_surface_reference(textureFor(*out)));
  // A second copy of the atlas for the program's whole life is megabytes held for nothing.
  std::vector<uint8_t>().swap(out->pixels);
}

SharedFmxRenderer::SharedFmxRenderer(GpuBackend& backend,
                                     const std::filesystem::path& assetsFolder,
                                     std::shared_ptr<const Typeface> typeface,
                                     std::shared_ptr<FontManager> fontManager,
                                     SharedFmxHostCallbacks callbacks)
    : impl_(std::make_unique<Impl>(backend, assetsFolder, std::move(typeface),
                                   std::move(fontManager), std::move(callbacks))) {
  // Runs once Impl is complete; if an asset fails, the exception leaves the constructor and impl_
  // is destroyed with all it holds.
  impl_->loadStyleAssets();
}

SharedFmxRenderer::~SharedFmxRenderer() = default;

// ---- frame ----

uint64_t SharedFmxRenderer::render(const ui::fmx::Scene& scene, float x, float y, float scale) {
  return impl_->render(scene, x, y, scale);
}

uint64_t SharedFmxRenderer::renderLayer(const ui::fmx::Scene& scene, float x, float y, float scale,
                                        uint64_t revision) {
  return impl_->renderLayer(scene, x, y, scale, revision);
}

namespace {

// Zero, negative, infinite and NaN scales are refused here. A tiny positive one passes and is
// dealt with in paint, where the canvas's own transform is known.
void checkPlacement(float x, float y, float scale) {
  if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(scale) || !(scale > 0)) {
    throw std::runtime_error("Skia FMX renderer received invalid scene placement");
  }
}

// The canvas is borrowed from the backend, so callers must not destroy it.
cairo_t* frameCanvas(GpuBackend& backend) {
  cairo_t* canvas = backend.target();
  if (canvas == nullptr) throw std::runtime_error("Skia FMX renderer has no active Ganesh canvas");
  return canvas;
}

}  // namespace

uint64_t SharedFmxRenderer::Impl::render(const ui::fmx::Scene& scene, float x, float y,
                                         float scale) {
  // Tested first, so a scene without a root neither throws for a bad placement nor needs an active
  // frame.
  if (scene.root == nullptr) return kHoldsForever;
  checkPlacement(x, y, scale);
  return paint(frameCanvas(backend), scene, x, y, scale);
}

// Describes where the layer lies and which revision it has, then lets the cache decide whether
// paint has to run.
uint64_t SharedFmxRenderer::Impl::renderLayer(const ui::fmx::Scene& scene, float x, float y,
                                              float scale, uint64_t revision) {
  if (scene.root == nullptr) return kHoldsForever;
  checkPlacement(x, y, scale);
  cairo_t* canvas = frameCanvas(backend);
  // What the layer's controls may draw on: their rectangles, with room for the strokes and
  // pieces that reach a little past them. Whatever goes farther is noticed by the cache.
  const Rect nodes = compositionBounds(*scene.root);
  // Two pixels plus eight scaled units, with a dpi scale below 1 counted as 1: dpi 1 at scale 1
  // gives 10, dpi 2 at scale 1.5 gives 8 * 2 * 1.5 + 2 = 26.
  const double margin = 8.0 * std::max(scene.dpi_scale, 1.0f) * scale + 2;
  LayerCache::Placement placement;
  placement.revision = revision;
  placement.scale = scale;
  placement.x = x;
  placement.y = y;
  // The edges are scaled but do not include x and y, which travel separately. Empty or non-finite
  // bounds leave them at the placement's defaults.
  if (!canvas::isEmpty(nodes) && canvas::isFinite(nodes)) {
    placement.left = nodes.left * static_cast<double>(scale) - margin;
    placement.top = nodes.top * static_cast<double>(scale) - margin;
    placement.right = nodes.right * static_cast<double>(scale) + margin;
    placement.bottom = nodes.bottom * static_cast<double>(scale) + margin;
  }
  // The callback draws on the target and at the offset it is given, not on the frame's canvas at x
  // and y, so the cache can have the scene painted elsewhere. It captures locals by reference and
  // must not outlive this call.
  return layers.draw(
      canvas, &scene, placement,
      [&](cairo_t* target, double px, double py) { return paint(target, scene, px, py, scale); },
      callbacks.clock, backend.stats().framesBegun);
}

uint64_t SharedFmxRenderer::Impl::paint(cairo_t* canvas, const ui::fmx::Scene& scene, double x,
                                        double y, float scale) {
  // Reset before anything else, so that the time left by an earlier scene is not returned for this
  // one, even by the early exit below.
  drawingHoldsUntil = UINT64_MAX;
  canvas::SaveRestore entry(canvas);
  // A scale so small that the transform is singular shows nothing; Cairo would refuse it and
  // stop drawing on the host's canvas for the rest of the frame.
  if (!canvas::canScale(canvas, x, y, scale)) {
    return drawingHoldsUntil;
  }
  // Translating first keeps x and y out of the scene's scale: at x = 100 and scale 2, a point at
  // 10 lands on 120. In the other order it would land on 220.
  cairo_translate(canvas, x, y);
  cairo_scale(canvas, scale, scale);

  const ui::fmx::detail::Node& root = *scene.root;
  const float dpi = scene.dpi_scale;
  Rect bounds = compositionBounds(root);
  bounds = {bounds.left - 2 * dpi, bounds.top - 2 * dpi, bounds.right + 2 * dpi,
            bounds.bottom + 2 * dpi};
  SaveFmxCompositionLayer(*canvas, bounds);

  // The background and the two border lines belong to forms only, and go first so that the
  // controls cover them.
  if (scene.is_form) {
    drawBackground(canvas, root.rect, dpi);
    const Rect outer = toRect(root.rect);
    canvas::strokeRect(canvas, outer, 0xFF000000, 1);
    // The inner line is left out when the insets would leave it no area: at dpi 1.5 the inset is
    // 3, so both sides must exceed 6.
    const float inset = std::max(2 * dpi, 2.0f);
    if (outer.width() > 2 * inset && outer.height() > 2 * inset) {
      canvas::strokeRect(canvas,
                         {outer.left + inset, outer.top + inset, outer.right - inset,
                          outer.bottom - inset},
                         0xFF404040, 1);
    }
  }
  // Passing is_form spares a form's root the unsupported-node error that another class of kind
  // Other with an area would get.
  drawNode(canvas, root, scene.is_form);
  return drawingHoldsUntil;
}

void SharedFmxRenderer::Impl::drawBackground(cairo_t* canvas,
                                             const ui::fmx::detail::RectF& area,
                                             float dpiScale) {
  const Rect rect = toRect(area);
  if (canvas::isEmpty(rect)) return;
  cairo_surface_t* tile = backgroundTileImage.get();
  // Zeroed as a whole because the copy of dpiScale below fills only part of its element; stray
  // bytes there would make equal backgrounds look different to the cache.
  DrawingCache::What what{};
  what[0] = 0x4241434B47524F55ull;  // a background, not a patch
  what[1] = backgroundTile.identity;
  std::memcpy(&what[2], &dpiScale, sizeof dpiScale);
  drawings.draw(canvas, what, rect, [&](cairo_t* target) {
    drawBackgroundTiles(target, tile, rect, dpiScale);
  });
}

// Lays tiles of 400 by 350 units, times the dpi scale, from the top left corner of the rectangle,
// then shades the whole. Reads only the bitmap's size from backgroundTile; the picture itself
// comes from `tile`.
void SharedFmxRenderer::Impl::drawBackgroundTiles(cairo_t* canvas, cairo_surface_t* tile,
                                                  const Rect& rect, float dpiScale) const {
  // The floor of 0.1 keeps a zero or negative dpi scale from giving tiles without size, on which
  // the loops would not advance.
  const float k = std::max(dpiScale, 0.1f);
  const float tileWidth = std::max(400 * k, 1.0f);
  const float tileHeight = std::max(350 * k, 1.0f);
  const auto bw = static_cast<float>(backgroundTile.width);
  const auto bh = static_cast<float>(backgroundTile.height);
  // Only the tiles that meet the clip are visited: a form far larger than the frame (or one of
  // absurd size) costs no more than the frame.
  double clipLeft, clipTop, clipRight, clipBottom;
  // The extents come back in the canvas's current user space, the same units as `rect`, so they
  // can be compared directly.
  cairo_clip_extents(canvas, &clipLeft, &clipTop, &clipRight, &clipBottom);
  // With 400-unit tiles, a clip starting 900 units into the form gives floor(2.25) = 2, so drawing
  // begins with the tile at 800. A clip starting left of the form gives 0.
  const double firstColumn = std::max(0.0, std::floor((clipLeft - rect.left) / tileWidth));
  const double firstRow = std::max(0.0, std::floor((clipTop - rect.top) / tileHeight));
  // Rows and columns are doubles, so a huge index does not overflow an integer, and each position
  // is computed from its index, so rounding errors do not add up.
  for (double row = firstRow;; ++row) {
    const auto y = static_cast<float>(rect.top + row * tileHeight);
    if (!(y < rect.bottom) || y > clipBottom) break;
    for (double column = firstColumn;; ++column) {
      const auto x = static_cast<float>(rect.left + column * tileWidth);
      if (!(x < rect.right) || x > clipRight) break;
      // Tiles in the last column and row are cut at the form's edge.
      const Rect destination{x, y, std::min(x + tileWidth, rect.right),
                             std::min(y + tileHeight, rect.bottom)};
      // The source is cut in the same proportion, so a partial tile is cropped rather than
      // squeezed: if 100 of 400 units remain, a quarter of the bitmap's width is read.
      const Rect source{0, 0, (destination.right - x) * bw / tileWidth,
                        (destination.bottom - y) * bh / tileHeight};
      if (!canvas::isEmpty(destination)) {
        canvas::drawImageRect(canvas, tile, source, destination, 1, canvas::Sampling::Strict);
      }
    }
  }
  // A faint darkening towards the middle.
  static constexpr double kStops[] = {0, 0.15, 0.5, 0.85, 1};
  // Alphas are out of 255: the middle stop, 0x14, is 20, or about 8 percent black, and both ends
  // are clear.
  static constexpr double kAlphas[] = {0x00, 0x02, 0x14, 0x02, 0x00};
  // Both end points have y = 0, so the shade varies only from left to right.
  cairo_pattern_t* gradient = cairo_pattern_create_linear(rect.left, 0, rect.right, 0);
  for (size_t i = 0; i < std::size(kStops); ++i) {
    cairo_pattern_add_color_stop_rgba(gradient, kStops[i], 0, 0, 0, kAlphas[i] / 255.0);
  }
  cairo_pattern_set_extend(gradient, CAIRO_EXTEND_PAD);
  canvas::fillRect(canvas, rect, gradient);
  cairo_pattern_destroy(gradient);
}

// Draws a node, then its children in order, so children cover their parent and later siblings
// cover earlier ones. A hidden node hides its whole subtree.
void SharedFmxRenderer::Impl::drawNode(cairo_t* canvas, const Node& node, bool formRoot) {
  if (!node.visible) return;
  // noteUnsupported throws, so such a kind never reaches the switch. A kind added after GridColumn
  // is refused until both this limit and the switch are extended.
  if (static_cast<int32_t>(node.kind) > static_cast<int32_t>(NodeKind::GridColumn)) {
    noteUnsupported(node);
  }
  const Rect rect = toRect(node.rect);
  switch (node.kind) {
    case NodeKind::Other:
      if (node.class_name == "TImage") {
        // An image without a usable bitmap is skipped quietly; textureFor would throw on it.
        if (bitmap_is_usable(node.fill_image)) {
          drawBitmap(canvas, node.fill_image, rect, node.opacity);
        }
      } else if (!formRoot && !canvas::isEmpty(rect)) {
        // An unknown class with an area ends the frame with an exception. The form's root and
        // nodes without area go on to their children.
        noteUnsupported(node);
      }
      break;
    case NodeKind::Rectangle:
    case NodeKind::Layout:
      drawFilledRect(canvas, node);
      break;
    case NodeKind::CalloutRectangle:
      // The callout shape is drawn only for a plain fill and a positive callout length; otherwise
      // the node is treated as an ordinary rectangle.
      if (node.has_fill && !node.fill_bitmap && !node.fill_none && node.callout_length > 0) {
        drawCalloutRectangle(canvas, node);
      } else {
        drawFilledRect(canvas, node);
      }
      break;
    case NodeKind::ImageButton:
      drawImageButton(canvas, node);
      break;
    case NodeKind::Button:
    case NodeKind::SpeedButton:
      drawStandardButton(canvas, node);
      break;
    case NodeKind::Label:
    case NodeKind::Text:
      drawFilledRect(canvas, node);
      drawText(canvas, node, node.text, node.font_color, rect, -1, false);
      break;
    case NodeKind::Edit:
      drawFilledRect(canvas, node);
      drawEdit(canvas, node);
      break;
    case NodeKind::ComboBox:
      drawFilledRect(canvas, node);
      drawComboBox(canvas, node);
      break;
    case NodeKind::TabControl:
      drawTabControl(canvas, node);
      return;  // it draws its selected page itself
    case NodeKind::TabItem:
    case NodeKind::GridColumn:
      // These draw nothing themselves, but their children are still visited below.
      break;
    case NodeKind::CheckBox:
    case NodeKind::RadioButton:
      drawCheckable(canvas, node);
      break;
    case NodeKind::GroupBox:
      drawGroupBox(canvas, node);
      drawFilledRect(canvas, node);
      break;
    case NodeKind::TrackBar:
      drawFilledRect(canvas, node);
      drawTrackBar(canvas, node);
      break;
    case NodeKind::ColorPanel:
      drawFilledRect(canvas, node);
      drawColorPanel(canvas, node);
      break;
    case NodeKind::ProgressBar:
      drawProgressBar(canvas, node);
      break;
    case NodeKind::SpinBox:
      drawFilledRect(canvas, node);
      drawSpinBox(canvas, node);
      break;
    case NodeKind::StringGrid:
      drawStringGrid(canvas, node);
      break;
  }
  // Only the top node can be the form's root, hence false. Child pointers are dereferenced without
  // a test and must not be null.
  for (const auto& child : node.children) drawNode(canvas, *child, false);
}

// The set keeps a node that fails in frame after frame from being listed and printed again, but
// the exception is thrown each time. Nodes with the same class and name share one entry.
void SharedFmxRenderer::Impl::noteUnsupported(const Node& node) {
  const std::string key = node.class_name + ":" + node.name;
  if (reportedKeys.insert(key).second) {
    unsupportedList.push_back(key);
    std::fprintf(stderr, "Skia FMX renderer does not draw visible node %s\n", key.c_str());
  }
  throw std::runtime_error("Unsupported visible FMX node: " + key);
}

// Children count even where they reach outside their parent: {0, 0, 100, 50} with a child at {90,
// 40, 130, 60} gives {0, 0, 130, 60}.
Rect compositionBounds(const ui::fmx::detail::Node& node) {
  if (!node.visible) return {};
  Rect bounds = toRect(node.rect);
  for (const auto& child : node.children) bounds = joined(bounds, compositionBounds(*child));
  return bounds;
}

void SaveFmxCompositionLayer(cairo_t&, const Rect&) {
  // Only linear (extended-range) targets need the layer. Cairo 1.16 has no floating-point
  // surfaces and X11 no extended range: every frame here is 8-bit sRGB, where translucent
  // controls already blend in gamma-encoded sRGB, so there is neither a layer nor a clip.
}

namespace {

// The kind of fault is ignored: each one ends in the same message.
[[noreturn]] void RaiseInvalidFmxText(tl::platform::TextFault) {
  throw std::runtime_error("FMX text contains an invalid Unicode code point");
}

}  // namespace

// Malformed text throws rather than being replaced; read_file turns that into a plain failure.
std::string wideToUtf8(const std::wstring& text) {
  return tl::platform::WideToUtf8(text, tl::platform::Utf8Policy::Throw(&RaiseInvalidFmxText));
}

// ---- images ----

bool SharedFmxRenderer::Impl::decodeImage(const uint8_t* data, size_t size, Bitmap* out) {
  // The qualification is needed: the bare name would find this member again and call it without
  // end.
  return tl::skia::decodeImage(data, size, out);
}

// Returns the texture for the bitmap's identity, uploading it on first use. The pointer is lent
// and holds until the entry is erased. Pixels are not compared, so changed contents need a new
// identity or a release_bitmap first.
cairo_surface_t* SharedFmxRenderer::Impl::textureFor(const Bitmap& bitmap) {
  // Identity 0 means unidentified; if it were accepted, unrelated bitmaps would share one cache
  // entry.
  if (!bitmap_is_usable(bitmap) || bitmap.identity == 0) {
    throw std::runtime_error("FMX renderer received an invalid or unidentified bitmap");
  }
  const auto found = textureCache.find(bitmap.identity);
  if (found != textureCache.end()) {
    // A different size under a known identity proves that it was reused; drawing the old picture
    // would hide the mistake.
    if (static_cast<uint32_t>(found->second.width) == bitmap.width &&
        static_cast<uint32_t>(found->second.height) == bitmap.height) {
      return found->second.image.get();
    }
    throw std::runtime_error("FMX bitmap identity was reused with different dimensions");
  }
  CairoSurfaceRef image;
  // The sizes must fit the int parameters. A larger bitmap leaves `image` null and ends in the
  // same error as a failed upload.
  if (bitmap.width <= INT32_MAX && bitmap.height <= INT32_MAX) {
    image = backend.context()->makeTextureImage(bitmap.pixels.data(),
                                                static_cast<int>(bitmap.width),
                                                static_cast<int>(bitmap.height), bitmap.stride);
  }
  if (image == nullptr) {
    throw std::runtime_error("Ganesh could not upload an FMX bitmap to the active GPU");
  }
  // Taken before the move below, which leaves `image` empty.
  cairo_surface_t* raw = image.get();
  textureCache.emplace(bitmap.identity,
                       CachedTexture{static_cast<int32_t>(bitmap.width),
                                     static_cast<int32_t>(bitmap.height), std::move(image)});
  // Counts successful uploads only; cache hits and failures do not reach this line.
  ++uploadCount;
  return raw;
}

// Stretches the whole bitmap over the destination, without keeping its proportions.
void SharedFmxRenderer::Impl::drawBitmap(cairo_t* canvas, const Bitmap& bitmap,
                                         const Rect& destination, float opacity) {
  cairo_surface_t* image = textureFor(bitmap);
  const Rect whole{0, 0, static_cast<float>(bitmap.width), static_cast<float>(bitmap.height)};
  canvas::drawImageRect(canvas, image, whole, destination, opacity, canvas::Sampling::Loose);
}

void SharedFmxRenderer::Impl::drawBitmapPart(cairo_t* canvas, const Bitmap& bitmap,
                                             const Rect& source, const Rect& destination,
                                             float opacity) {
  // Tested before textureFor, so an empty part neither causes an upload nor throws over its
  // bitmap.
  if (canvas::isEmpty(source) || canvas::isEmpty(destination)) return;
  canvas::drawImageRect(canvas, textureFor(bitmap), source, destination, opacity,
                        canvas::Sampling::Strict);
}

uint64_t SharedFmxRenderer::textureUploads() const { return impl_->uploadCount; }
size_t SharedFmxRenderer::cachedTextureCount() const { return impl_->textureCache.size(); }
// Capacity rather than size is summed, since a cleared vector can still hold its memory. Loading
// swaps the vectors for empty ones for the same reason.
size_t SharedFmxRenderer::keptBitmapBytes() const {
  return impl_->styleAtlas.pixels.capacity() + impl_->backgroundTile.pixels.capacity();
}
const std::vector<std::string>& SharedFmxRenderer::unsupportedNodes() const {
  return impl_->unsupportedList;
}
TextLayoutCacheStats SharedFmxRenderer::textLayoutCacheStats() const {
  return impl_->textEngine.cacheStats();
}
SharedFmxRenderer::LayerStats SharedFmxRenderer::layerStats() const {
  return {impl_->layers.hits(), impl_->layers.misses(), impl_->layers.direct(),
          impl_->layers.bytes()};
}

// ---- services: files, images, clock, clipboard ----

bool SharedFmxRenderer::read_file(const std::wstring& path, std::string& out) {
  // `out` is emptied here and on each failure, because readRegularFile may leave it partly filled.
  // An empty file gives true with an empty string.
  out.clear();
  try {
    const std::filesystem::path file(wideToUtf8(path));
    if (!readRegularFile(file, out)) {
      out.clear();
      return false;
    }
    return true;
  } catch (const std::exception&) {
    // An invalid code point in the path or memory running out: no file.
    out.clear();
    return false;
  }
}

bool SharedFmxRenderer::decode_image(const uint8_t* bytes, size_t size,
                                     ui::fmx::detail::Bitmap& out) {
  return Impl::decodeImage(bytes, size, &out);
}

// Forgets the texture, so the next draw of this identity uploads it again. Zero is never cached
// and needs no lookup. A style image stays alive through the renderer's own reference.
void SharedFmxRenderer::release_bitmap(uint64_t identity) {
  if (identity == 0) return;
  impl_->textureCache.erase(identity);
}

// The same host clock that the layer cache receives, so both work with the same times.
uint64_t SharedFmxRenderer::tick_count_ms() { return impl_->callbacks.clock(); }

// The host's answer is passed on unchanged, and so is whatever it leaves in `out` when it returns
// false.
bool SharedFmxRenderer::read_clipboard_text(std::wstring& out) {
  return impl_->callbacks.read_clipboard(&out);
}

bool SharedFmxRenderer::write_clipboard_text(const std::wstring& text) {
  return impl_->callbacks.write_clipboard(text);
}

}  // namespace tl::skia
