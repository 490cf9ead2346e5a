// Draws the committed form scenes with the real scene renderer (Cairo and Pango over the
// project's fonts and style atlas) into memory, for pictures of the forms and for measuring
// their texts the way they are drawn.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "form/scene.h"
#include "render/metal_backend.h"
#include "render/shared_fmx_renderer.h"
#include "tests/support/temp_dir.h"

typedef struct _cairo_surface cairo_surface_t;
typedef struct _cairo cairo_t;

namespace test {

class FormPainter {
 public:
  FormPainter();
  ~FormPainter();
  FormPainter(const FormPainter&) = delete;
  FormPainter& operator=(const FormPainter&) = delete;

  // The renderer, which is also the form services scenes are loaded with.
  tl::skia::SharedFmxRenderer& renderer() { return *renderer_; }

  // A picture of width x height design units drawn at `scale` pixels per unit: `background`
  // paints the empty frame (Cairo, in pixels), then `draw` renders scenes through `render`.
  using Render = std::function<void(const ui::fmx::Scene&, float x, float y)>;
  cairo_surface_t* paint(int width, int height, float scale,
                         const std::function<void(cairo_t*, int width_px, int height_px)>& background,
                         const std::function<void(const Render&)>& draw);

 private:
  std::unique_ptr<TempDir> style_folder_;  // only when the committed assets lack the style sheet
  std::unique_ptr<tl::skia::MetalBackend> backend_;
  uint64_t now_ms_ = 0;
  std::unique_ptr<tl::skia::SharedFmxRenderer> renderer_;
};

// The folder the form pictures of the tests are written to (in the build tree).
std::filesystem::path FormPictureFolder();
// Writes the surface as PNG into FormPictureFolder() / name and destroys it.
bool WriteFormPicture(cairo_surface_t* surface, const std::string& name);

// A stand-in for a frame of video: a dusky landscape of gradients, so translucent panels show
// how they sit over a picture.
void PaintVideoStandIn(cairo_t* cr, int width, int height);
// The main window's empty clear colour.
void PaintWindowClear(cairo_t* cr, int width, int height);

}  // namespace test
