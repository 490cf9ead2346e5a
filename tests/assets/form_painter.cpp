/*
 * Draws form scenes into Cairo image surfaces through the program's own renderer, so that tests
 * can inspect them or save them as pictures. The constructor sets up backend, fonts, style files
 * and host callbacks once; each paint then fills a new surface with a background and lets the
 * caller place scenes on it within one frame. The surface passes to the caller, and writing it to
 * a file also releases it. Two ready backgrounds are at the end.
 */
#include "tests/assets/form_painter.h"

#include <cairo.h>

#include <stdexcept>

#include "render/font_manager.h"
#include "tests/assets/asset_scenes.h"
#include "tools/artwork/artwork.h"

namespace test {
namespace {

// The style sheet and background tile: the committed ones, or drawn by the project's artwork
// code into a private folder while they are not committed yet.
std::filesystem::path StyleFolder(std::unique_ptr<TempDir>& own) {
  // Both files must be there. If either is missing, both are drawn anew, so a committed file is
  // never mixed with a drawn one.
  if (std::filesystem::exists(AssetsFolder() / "Vozuzeru.rov") &&
      std::filesystem::exists(AssetsFolder() / "DudJetbg.png")) {
    return AssetsFolder();
  }
  // The caller's pointer owns the folder, so it must be kept for as long as the returned path is
  // in use.
  own = std::make_unique<TempDir>();
  const auto write = [](cairo_surface_t* surface, const std::filesystem::path& path) {
    const cairo_status_t status = cairo_surface_write_to_png(surface, path.c_str());
    // Released before the status is checked, so the exception below leaks no surface.
    cairo_surface_destroy(surface);
    if (status != CAIRO_STATUS_SUCCESS) throw std::runtime_error("cannot write " + path.string());
  };
  write(tl::artwork::DrawStyleAtlas(), own->path() / "Vozuzeru.rov");
  write(tl::artwork::DrawBackgroundTile(), own->path() / "DudJetbg.png");
  return own->path();
}

}  // namespace

FormPainter::FormPainter() : backend_(tl::skia::makeMetalBackend()) {
  auto fonts = tl::skia::FontManager::create(AssetsFolder() / "fonts" / "fonts.conf");
  tl::skia::SharedFmxHostCallbacks callbacks;
  // Reads the member at each call, so the renderer sees the painter's current time and not the
  // time of construction. The captured pointer ties the renderer to this object's address.
  callbacks.clock = [this] { return now_ms_; };
  callbacks.read_clipboard = [](std::wstring*) { return false; };
  callbacks.write_clipboard = [](const std::wstring&) { return false; };
  renderer_ = std::make_unique<tl::skia::SharedFmxRenderer>(
      *backend_, StyleFolder(style_folder_), fonts->matchFamilyStyle("Helvetica Neue", false), fonts,
      std::move(callbacks));
}

FormPainter::~FormPainter() = default;

cairo_surface_t* FormPainter::paint(
    int width, int height, float scale,
    const std::function<void(cairo_t*, int width_px, int height_px)>& background,
    const std::function<void(const Render&)>& draw) {
  // Fractions of a pixel are cut off: a width of 101 at scale 1.5 gives 151 pixels.
  const int width_px = static_cast<int>(width * scale);
  const int height_px = static_cast<int>(height * scale);
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width_px, height_px);
  cairo_t* cr = cairo_create(surface);
  background(cr, width_px, height_px);
  cairo_destroy(cr);
  backend_->setDrawableTexture({surface}, false);
  backend_->beginFrame(width_px, height_px);
  try {
    draw([&](const ui::fmx::Scene& scene, float x, float y) {
      // Callers place scenes in unscaled units: x = 10 at scale 2 lands on pixel 20.
      renderer_->render(scene, x * scale, y * scale, scale);
    });
  } catch (...) {
    // The frame is closed before its target is destroyed, and the backend is left ready for the
    // next paint.
    backend_->submitFrame();
    cairo_surface_destroy(surface);
    throw;
  }
  backend_->submitFrame();
  return surface;
}

std::filesystem::path FormPictureFolder() {
  return std::filesystem::path(TL_BINARY_DIR) / "form-pictures";
}

bool WriteFormPicture(cairo_surface_t* surface, const std::string& name) {
  std::filesystem::create_directories(FormPictureFolder());
  cairo_surface_flush(surface);
  const bool ok = cairo_surface_write_to_png(surface, (FormPictureFolder() / name).c_str()) ==
                  CAIRO_STATUS_SUCCESS;
  // The surface is released whether or not the write succeeded, so the caller must not use it
  // afterwards.
  cairo_surface_destroy(surface);
  return ok;
}

void PaintVideoStandIn(cairo_t* cr, int width, int height) {
  cairo_pattern_t* sky = cairo_pattern_create_linear(0, 0, 0, height);
  cairo_pattern_add_color_stop_rgb(sky, 0.0, 0.16, 0.22, 0.36);
  // This stop and the next lie only 0.01 apart, which makes a sharp horizon: at a height of 1000
  // the colour changes between rows 550 and 560.
  cairo_pattern_add_color_stop_rgb(sky, 0.55, 0.78, 0.52, 0.38);
  cairo_pattern_add_color_stop_rgb(sky, 0.56, 0.20, 0.24, 0.22);
  cairo_pattern_add_color_stop_rgb(sky, 1.0, 0.08, 0.10, 0.09);
  cairo_set_source(cr, sky);
  cairo_paint(cr);
  cairo_pattern_destroy(sky);
  // A low sun and two hills.
  cairo_arc(cr, width * 0.68, height * 0.5, height * 0.09, 0, 6.2832);
  cairo_set_source_rgba(cr, 1.0, 0.86, 0.62, 0.9);
  cairo_fill(cr);
  cairo_move_to(cr, 0, height * 0.62);
  cairo_curve_to(cr, width * 0.25, height * 0.48, width * 0.45, height * 0.66, width, height * 0.58);
  cairo_line_to(cr, width, height);
  cairo_line_to(cr, 0, height);
  cairo_close_path(cr);
  cairo_set_source_rgb(cr, 0.10, 0.13, 0.12);
  cairo_fill(cr);
}

// The size goes unused because the paint covers the whole surface; the parameters are there to fit
// the background callback.
void PaintWindowClear(cairo_t* cr, int, int) {
  cairo_set_source_rgb(cr, 0x12 / 255.0, 0x14 / 255.0, 0x1A / 255.0);
  cairo_paint(cr);
}

}  // namespace test
