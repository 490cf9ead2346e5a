// Writes the project's artwork into an assets folder:
//   generate_artwork <assets folder>
// giving Vozuzeru.rov (the style atlas, PNG bytes), DudJetbg.png, icons/TolvaneX.png and
// flags/<name>.png. The output is committed; run it after changing any drawing under
// tools/artwork.
#include <cairo.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "tools/artwork/artwork.h"

namespace {

bool Write(cairo_surface_t* surface, const std::filesystem::path& path) {
  std::filesystem::create_directories(path.parent_path());
  const cairo_status_t status = cairo_surface_write_to_png(surface, path.c_str());
  cairo_surface_destroy(surface);
  if (status != CAIRO_STATUS_SUCCESS) {
    std::fprintf(stderr, "cannot write %s: %s\n", path.c_str(), cairo_status_to_string(status));
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <assets folder>\n", argv[0]);
    return 2;
  }
  const std::filesystem::path assets = argv[1];
  bool ok = Write(tl::artwork::DrawStyleAtlas(), assets / "Vozuzeru.rov");
  ok = Write(tl::artwork::DrawBackgroundTile(), assets / "DudJetbg.png") && ok;
  ok = Write(tl::artwork::DrawApplicationIcon(), assets / "icons" / "TolvaneX.png") && ok;
  for (const std::string& name : tl::artwork::FlagNames()) {
    ok = Write(tl::artwork::DrawFlag(name), assets / "flags" / (name + ".png")) && ok;
  }
  return ok ? 0 : 1;
}
