/*
 * Gives the renderer tests a cairo image surface to draw on and reads the result back as ARGB
 * pixels. The harness makes the frame first, then the assets folder, then a renderer over the
 * frame's backend; a draw clears the surface and renders a scene into it, and the frame stays open
 * so that tests can probe pixels and draw again. The host callbacks work on the harness's own
 * HostState, which tests set and inspect. Code that touches pixel memory directly flushes the
 * surface first, because cairo may still hold drawing back.
 */
#include "tests/render/renderer_fixture.h"

#include <cairo.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

#include "form/bitmap.h"
#include "render/font_manager.h"
#include "tests/render/text_engine_fixture.h"

namespace test {

Frame::Frame(int width, int height)
    : width_(width),
      height_(height),
      surface_(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height)),
      backend_(tl::skia::makeMetalBackend()) {
  // The frame owns the surface and lends it to the backend. The backend's frame is opened here and
  // left open; a test that needs it closed submits it itself.
  backend_->setDrawableTexture({surface_}, false);
  backend_->beginFrame(width, height);
}

Frame::~Frame() {
  // The backend draws on the surface, so it goes first. Left to the member's own destruction, it
  // would outlive the surface, which is destroyed in this body.
  backend_.reset();
  cairo_surface_destroy(surface_);
}

void Frame::clear(uint32_t argb) {
  // A context of its own keeps the renderer's transform and clip out of the clearing, and leaves
  // them untouched.
  cairo_t* cr = cairo_create(surface_);
  // The source operator replaces pixels instead of blending. With the default operator a clear to
  // 0x00000000 would leave the old picture in place.
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_set_source_rgba(cr, Channel(argb, 16) / 255.0, Channel(argb, 8) / 255.0,
                        Channel(argb, 0) / 255.0, Channel(argb, 24) / 255.0);
  cairo_paint(cr);
  cairo_destroy(cr);
}

void Frame::paintPicture() {
  cairo_surface_flush(surface_);
  auto* data = cairo_image_surface_get_data(surface_);
  const int stride = cairo_image_surface_get_stride(surface_);
  for (int y = 0; y < height_; ++y) {
    for (int x = 0; x < width_; ++x) {
      // Each channel wraps at 256. The pixel at x = 1, y = 0 gets red 7, green 3 and blue 1,
      // stored as 0xFF070301.
      const uint32_t r = (x * 7 + y) & 255, g = (y * 5 + x * 3) & 255, b = (x ^ y) & 255;
      // The stride is in bytes, so the row is found on the byte pointer before the cast to 32-bit
      // pixels.
      reinterpret_cast<uint32_t*>(data + static_cast<size_t>(y) * stride)[x] =
          0xFF000000u | r << 16 | g << 8 | b;
    }
  }
  // Cairo has to be told of pixels written behind its back, or it may go on using what it knew of
  // the surface before.
  cairo_surface_mark_dirty(surface_);
}

std::vector<uint32_t> Frame::pixels() const {
  cairo_surface_flush(surface_);
  const uint8_t* data = cairo_image_surface_get_data(surface_);
  const int stride = cairo_image_surface_get_stride(surface_);
  std::vector<uint32_t> all;
  all.reserve(static_cast<size_t>(width_) * static_cast<size_t>(height_));
  for (int y = 0; y < height_; ++y) {
    const auto* row = reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(y) * stride);
    // Copies width_ pixels of a row and drops any padding up to the stride, so pixel (x, y) ends
    // up at index y * width_ + x.
    all.insert(all.end(), row, row + width_);
  }
  return all;
}

uint32_t Frame::pixel(int x, int y) const {
  // A probe outside gives the same 0 as a fully transparent pixel; a caller cannot tell the two
  // apart.
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
  cairo_surface_flush(surface_);
  const uint8_t* row = cairo_image_surface_get_data(surface_) +
                       static_cast<size_t>(y) * cairo_image_surface_get_stride(surface_);
  return reinterpret_cast<const uint32_t*>(row)[x];
}

bool Frame::writePng(const std::filesystem::path& path) const {
  return WriteSurfacePng(surface_, path);
}

bool Frame::writePng(const std::filesystem::path& path, int width, int height) const {
  cairo_surface_t* part = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  cairo_t* cr = cairo_create(part);
  // The part starts transparent and the source has no colour beyond its edges, so a size larger
  // than the frame leaves a transparent margin.
  cairo_set_source_surface(cr, surface_, 0, 0);
  cairo_paint(cr);
  cairo_destroy(cr);
  const bool written = WriteSurfacePng(part, path);
  cairo_surface_destroy(part);
  return written;
}

bool WriteSurfacePng(cairo_surface_t* surface, const std::filesystem::path& path) {
  // Cairo does not create folders. A folder that cannot be made throws here, while a failed write
  // is reported as false.
  std::filesystem::create_directories(path.parent_path());
  cairo_surface_flush(surface);
  return cairo_surface_write_to_png(surface, path.c_str()) == CAIRO_STATUS_SUCCESS;
}

tl::skia::SharedFmxHostCallbacks Callbacks(HostState& host) {
  tl::skia::SharedFmxHostCallbacks callbacks;
  // The callbacks hold the host by reference, so it must outlive whatever keeps them. The harness
  // declares its host before its renderer, which therefore is destroyed first.
  callbacks.clock = [&host] { return host.now_ms; };
  callbacks.read_clipboard = [&host](std::wstring* out) {
    // Counted even when the clipboard is empty; such a read still overwrites the output with empty
    // text and returns false.
    ++host.clipboard_reads;
    *out = host.clipboard;
    return !host.clipboard.empty();
  };
  callbacks.write_clipboard = [&host](const std::wstring& text) {
    ++host.clipboard_writes;
    host.clipboard = text;
    return true;
  };
  return callbacks;
}

std::filesystem::path CommittedAssets() {
  return std::filesystem::path(TL_SOURCE_DIR) / "assets";
}

uint32_t SignatureColor(int piece, int cell) {
  // Piece 2, cell 4 gives red 28, green 120 and blue 244, that is 0xFF1C78F4. Nothing is masked,
  // so a piece index must stay at 39 or below (16 + 39 x 6 = 250) for red to fit its byte.
  const auto r = static_cast<uint32_t>(16 + piece * 6);
  const auto g = static_cast<uint32_t>(16 + cell * 26);
  const auto b = static_cast<uint32_t>(250 - piece * 3);
  return 0xFF000000u | r << 16 | g << 8 | b;
}

int PieceIndex(std::string_view name) {
  for (size_t i = 0; i < tl::skia::kAtlasEntries.size(); ++i) {
    if (tl::skia::kAtlasEntries[i].name == name) return static_cast<int>(i);
  }
  // Throwing stops a misspelt name at once; an index of -1 would still give SignatureColor a
  // plausible colour.
  throw std::invalid_argument("no atlas piece " + std::string(name));
}

namespace {

void FillArgb(cairo_t* cr, double x, double y, double w, double h, uint32_t argb) {
  cairo_set_source_rgba(cr, Channel(argb, 16) / 255.0, Channel(argb, 8) / 255.0,
                        Channel(argb, 0) / 255.0, Channel(argb, 24) / 255.0);
  cairo_rectangle(cr, x, y, w, h);
  cairo_fill(cr);
}

}  // namespace

void WriteSignatureAssets(const std::filesystem::path& folder, int atlasWidth, int atlasHeight) {
  cairo_surface_t* atlas = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, atlasWidth, atlasHeight);
  cairo_t* cr = cairo_create(atlas);
  for (size_t p = 0; p < tl::skia::kAtlasEntries.size(); ++p) {
    const auto& entry = tl::skia::kAtlasEntries[p];
    const auto& patch = entry.patch;
    const float sw = patch.right - patch.left;
    const float sh = patch.bottom - patch.top;
    // The left and top insets get at most half of the piece, the right and bottom ones at most
    // what remains. With a width of 10 and insets 2 and 9, the columns are 2, 0 and 8 wide.
    const float l = std::min(sw / 2, patch.leftInset);
    const float t = std::min(sh / 2, patch.topInset);
    const float r = std::min(sw - l, patch.rightInset);
    const float b = std::min(sh - t, patch.bottomInset);
    const float xs[4] = {patch.left, patch.left + l, patch.right - r, patch.right};
    const float ys[4] = {patch.top, patch.top + t, patch.bottom - b, patch.bottom};
    for (int row = 0; row < 3; ++row) {
      for (int column = 0; column < 3; ++column) {
        // Columns or rows without extent are skipped; written as a negation, the test also skips
        // NaN edges.
        if (!(xs[column + 1] > xs[column]) || !(ys[row + 1] > ys[row])) continue;
        // A piece that does not stretch gets the colour of cell 4 in all nine parts, so it is one
        // plain colour, the one SignatureColor gives by default.
        FillArgb(cr, xs[column], ys[row], xs[column + 1] - xs[column], ys[row + 1] - ys[row],
                 SignatureColor(static_cast<int>(p), entry.stretchable ? row * 3 + column : 4));
      }
    }
  }
  cairo_destroy(cr);
  std::filesystem::create_directories(folder);
  WriteSurfacePng(atlas, folder / "atlas.png");
  // The sheet stays a PNG under its new name, and the rename replaces a sheet already in the
  // folder.
  std::filesystem::rename(folder / "atlas.png", folder / "Vozuzeru.rov");
  cairo_surface_destroy(atlas);

  cairo_surface_t* tile = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 40, 35);
  cr = cairo_create(tile);
  // Half of 35 is 17.5, so pixel row 17 is shared by the upper and lower quarters and blends their
  // colours. Probes should keep off it.
  FillArgb(cr, 0, 0, 20, 17.5, kTileColors[0]);
  FillArgb(cr, 20, 0, 20, 17.5, kTileColors[1]);
  FillArgb(cr, 0, 17.5, 20, 17.5, kTileColors[2]);
  FillArgb(cr, 20, 17.5, 20, 17.5, kTileColors[3]);
  cairo_destroy(cr);
  WriteSurfacePng(tile, folder / "DudJetbg.png");
  cairo_surface_destroy(tile);
}

RendererHarness::RendererHarness(int width, int height, const std::filesystem::path& assets)
    : frame_(std::make_unique<Frame>(width, height)) {
  std::filesystem::path folder = assets;
  // With no folder given, the sheet goes into the harness's own temporary folder, which lives as
  // long as the harness.
  if (folder.empty()) {
    WriteSignatureAssets(folder_.path());
    folder = folder_.path();
  }
  auto fonts = SharedFontManager();
  renderer_ = std::make_unique<tl::skia::SharedFmxRenderer>(
      frame_->backend(), folder, fonts->matchFamilyStyle("Helvetica Neue", false), fonts,
      Callbacks(host_));
}

void RendererHarness::draw(const ui::fmx::Scene& scene, uint32_t background, float scale) {
  // Clearing first removes the previous draw, so a test can draw many times in the one open frame.
  frame_->clear(background);
  renderer_->render(scene, 0, 0, scale);
}

std::unique_ptr<ui::fmx::detail::Node> MakeNode(ui::fmx::detail::NodeKind kind,
                                                const std::string& name, float left, float top,
                                                float right, float bottom) {
  auto node = std::make_unique<ui::fmx::detail::Node>();
  node->kind = kind;
  node->name = name;
  node->rect = {left, top, right, bottom};
  // The size is kept beside the rectangle. A test that later assigns rect alone leaves width and
  // height as set here.
  node->width = right - left;
  node->height = bottom - top;
  return node;
}

std::unique_ptr<ui::fmx::Scene> SceneOf(std::unique_ptr<ui::fmx::detail::Node> node,
                                        float width, float height) {
  auto scene = std::make_unique<ui::fmx::Scene>();
  auto root = MakeNode(ui::fmx::detail::NodeKind::Layout, "Root", 0, 0, width, height);
  root->class_name = "TLayout";
  if (node != nullptr) {
    // The plain pointer stays good when root is moved into the scene, since only the owning
    // pointer moves and not the node. A null node gives a scene with a bare root.
    node->parent = root.get();
    root->children.push_back(std::move(node));
  }
  scene->root = std::move(root);
  return scene;
}

ui::fmx::detail::Bitmap SolidBitmap(uint32_t width, uint32_t height, uint32_t argb) {
  ui::fmx::detail::Bitmap bitmap;
  // A fresh identity per call makes two bitmaps of the same colour separate entries in the
  // renderer's image cache.
  bitmap.identity = ui::fmx::allocate_bitmap_identity();
  bitmap.width = width;
  bitmap.height = height;
  bitmap.stride = width * 4;
  bitmap.pixels.resize(static_cast<size_t>(width) * height * 4);
  const uint32_t a = argb >> 24;
  // Adding 127 rounds to the nearest value. For 0x80FF0000 red becomes (255 x 128 + 127) / 255 =
  // 128, and the bytes are stored blue, green, red, alpha: 0, 0, 128, 128.
  const auto premultiplied = [a](uint32_t c) { return static_cast<uint8_t>((c * a + 127) / 255); };
  for (size_t i = 0; i < static_cast<size_t>(width) * height; ++i) {
    bitmap.pixels[i * 4 + 0] = premultiplied(argb & 0xFF);
    bitmap.pixels[i * 4 + 1] = premultiplied((argb >> 8) & 0xFF);
    bitmap.pixels[i * 4 + 2] = premultiplied((argb >> 16) & 0xFF);
    bitmap.pixels[i * 4 + 3] = static_cast<uint8_t>(a);
  }
  return bitmap;
}

bool Near(uint32_t a, uint32_t b, int tolerance) {
  // Alpha is compared like the colours, so an opaque and a transparent black are not near each
  // other.
  for (const int shift : {0, 8, 16, 24}) {
    if (std::abs(Channel(a, shift) - Channel(b, shift)) > tolerance) return false;
  }
  return true;
}

std::string Hex(uint32_t argb) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%08X", argb);
  return text;
}

int LargestDifference(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
  // A difference in size counts as 255, the largest a channel can differ by, so no smaller
  // tolerance lets it pass.
  int largest = a.size() == b.size() ? 0 : 255;
  for (size_t i = 0; i < std::min(a.size(), b.size()); ++i) {
    for (int shift = 0; shift < 32; shift += 8) {
      largest = std::max(largest, std::abs(Channel(a[i], shift) - Channel(b[i], shift)));
    }
  }
  return largest;
}

}  // namespace test
