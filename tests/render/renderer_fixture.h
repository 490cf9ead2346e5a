// What the scene renderer's tests share: a frame on the real drawing target, host callbacks
// with a settable clock and a fake clipboard, assets (the committed ones, or a "signature"
// style sheet whose every piece and nine-slice cell has its own colour, so a probed pixel tells
// which piece was drawn), and hand-built nodes.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "form/node.h"
#include "form/scene.h"
#include "render/metal_backend.h"
#include "render/shared_fmx_renderer.h"
#include "render/style_atlas.h"
#include "tests/support/temp_dir.h"

typedef struct _cairo_surface cairo_surface_t;

namespace test {

// A fresh backend with a drawable of width x height pixels (cleared to transparent) and a frame
// open on it.
class Frame {
 public:
  Frame(int width, int height);
  ~Frame();
  Frame(const Frame&) = delete;
  Frame& operator=(const Frame&) = delete;

  tl::skia::MetalBackend& backend() { return *backend_; }
  cairo_surface_t* surface() const { return surface_; }
  // Fills the frame with one opaque colour (ARGB).
  void clear(uint32_t argb);
  // Fills the frame with an opaque picture that differs in every pixel, as a video's does.
  void paintPicture();
  // Every pixel, row by row.
  std::vector<uint32_t> pixels() const;
  // The pixel as ARGB (premultiplied); 0 outside.
  uint32_t pixel(int x, int y) const;
  int width() const { return width_; }
  int height() const { return height_; }
  bool writePng(const std::filesystem::path& path) const;
  // The top-left width x height pixels only.
  bool writePng(const std::filesystem::path& path, int width, int height) const;

 private:
  int width_;
  int height_;
  cairo_surface_t* surface_;
  std::unique_ptr<tl::skia::MetalBackend> backend_;
};

struct HostState {
  uint64_t now_ms = 0;
  std::wstring clipboard;
  int clipboard_reads = 0;
  int clipboard_writes = 0;
};
tl::skia::SharedFmxHostCallbacks Callbacks(HostState& host);

// The committed assets folder of the source tree.
std::filesystem::path CommittedAssets();

// The colour of a signature sheet's piece (its index in kAtlasEntries) and, for a stretchable
// piece, its nine-slice cell (row x 3 + column; 4 is the centre). Opaque and distinct.
uint32_t SignatureColor(int piece, int cell = 4);
// The index of the piece in kAtlasEntries.
int PieceIndex(std::string_view name);
// Writes a signature "Vozuzeru.rov" of the given size and a "DudJetbg.png" of 40 x 35 pixels
// in four quarters of kTileColors into the folder.
void WriteSignatureAssets(const std::filesystem::path& folder, int atlasWidth = 796,
                          int atlasHeight = 688);
inline constexpr uint32_t kTileColors[4] = {0xFF204060, 0xFF206040, 0xFF602040, 0xFF606020};
bool WriteSurfacePng(cairo_surface_t* surface, const std::filesystem::path& path);

// A renderer over a frame, with its host state and a signature assets folder (or the given one).
class RendererHarness {
 public:
  explicit RendererHarness(int width = 320, int height = 240,
                           const std::filesystem::path& assets = {});
  tl::skia::SharedFmxRenderer& renderer() { return *renderer_; }
  Frame& frame() { return *frame_; }
  HostState& host() { return host_; }
  // Renders the scene at (0, 0) scale 1 into a frame cleared to `background`.
  void draw(const ui::fmx::Scene& scene, uint32_t background = 0xFF000000, float scale = 1);

 private:
  TempDir folder_;
  HostState host_;
  std::unique_ptr<Frame> frame_;
  std::unique_ptr<tl::skia::SharedFmxRenderer> renderer_;
};

// A visible node of the kind at the rectangle (scene pixels), runtime scale 1.
std::unique_ptr<ui::fmx::detail::Node> MakeNode(ui::fmx::detail::NodeKind kind,
                                                const std::string& name, float left, float top,
                                                float right, float bottom);
// A scene whose root is a plain layout over width x height holding the node.
std::unique_ptr<ui::fmx::Scene> SceneOf(std::unique_ptr<ui::fmx::detail::Node> node,
                                        float width = 320, float height = 240);
// A solid premultiplied bitmap with a new identity.
ui::fmx::detail::Bitmap SolidBitmap(uint32_t width, uint32_t height, uint32_t argb);

// Channels of ARGB colours; colours that differ by at most `tolerance` in every channel.
inline int Channel(uint32_t argb, int shift) { return static_cast<int>((argb >> shift) & 0xFF); }
bool Near(uint32_t a, uint32_t b, int tolerance = 2);
// The largest difference of one channel between two pictures of the same size.
int LargestDifference(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b);
std::string Hex(uint32_t argb);

}  // namespace test
