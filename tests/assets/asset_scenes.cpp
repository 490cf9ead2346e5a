/*
 * Gives tests the form files and images of the source tree's assets folder and loads scenes from
 * them. Scene loading goes through the services passed in; the implementation here reads files
 * from disk and decodes PNG images with cairo. A scene's design size comes from the table of known
 * scenes, looked up by root name.
 */
#include "tests/assets/asset_scenes.h"

#include <cairo.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>

#include "form/fmx_loader.h"
#include "platform/strict_utf8.h"

namespace test {

std::filesystem::path AssetsFolder() { return std::filesystem::path(TL_SOURCE_DIR) / "assets"; }

// Paths are relative to the assets folder, the form AssetBytes and AssetPath take. They are sorted
// because directory iteration has no defined order.
std::vector<std::string> AssetFormFiles() {
  std::vector<std::string> files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(AssetsFolder())) {
    if (entry.is_regular_file() && entry.path().extension() == ".fmx") {
      files.push_back(std::filesystem::relative(entry.path(), AssetsFolder()).string());
    }
  }
  std::sort(files.begin(), files.end());
  return files;
}

// A file that cannot be opened and an empty file both give an empty string.
std::string AssetBytes(std::string_view relative) {
  std::ifstream in(AssetsFolder() / relative, std::ios::binary);
  if (!in) return {};
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// On failure the output keeps its former content.
bool AssetFormServices::read_file(const std::wstring& path, std::string& out) {
  std::ifstream in(vlc_lib::platform::WideToUtf8(path), std::ios::binary);
  if (!in) return false;
  out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return true;
}

namespace {

// Borrows the encoded bytes, which must outlive the decoding; the offset never passes the size.
struct PngReader {
  const uint8_t* bytes;
  size_t size;
  size_t offset = 0;
};

// Cairo needs the full length on success, so a short remainder is an error: with 10 bytes left, a
// request for 16 copies nothing. Comparing with the remainder also avoids overflow in offset plus
// length.
cairo_status_t ReadPng(void* closure, unsigned char* data, unsigned int length) {
  auto* reader = static_cast<PngReader*>(closure);
  if (reader->size - reader->offset < length) return CAIRO_STATUS_READ_ERROR;
  std::memcpy(data, reader->bytes + reader->offset, length);
  reader->offset += length;
  return CAIRO_STATUS_SUCCESS;
}

}  // namespace

// Failed attempts count in decode_calls too, and they leave the output bitmap untouched.
bool AssetFormServices::decode_image(const uint8_t* bytes, size_t size, ui::fmx::detail::Bitmap& out) {
  ++decode_calls;
  PngReader reader{bytes, size};
  cairo_surface_t* surface = cairo_image_surface_create_from_png_stream(&ReadPng, &reader);
  const bool ok = cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS;
  if (ok) {
    // Cairo requires a flush before the pixels are read directly.
    cairo_surface_flush(surface);
    const int width = cairo_image_surface_get_width(surface);
    const int height = cairo_image_surface_get_height(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const uint8_t* data = cairo_image_surface_get_data(surface);
    // Cairo's ARGB32 on a little-endian machine is the form runtime's premultiplied BGRA.
    out = {};
    out.width = static_cast<uint32_t>(width);
    out.height = static_cast<uint32_t>(height);
    // Output rows are packed: a width of 3 gives 12 bytes. Cairo chooses its own stride, so the
    // rows are copied one by one, each side stepping by its own.
    out.stride = static_cast<uint32_t>(width) * 4;
    out.pixels.resize(static_cast<size_t>(out.stride) * height);
    for (int y = 0; y < height; ++y) {
      std::memcpy(out.pixels.data() + static_cast<size_t>(y) * out.stride, data + static_cast<size_t>(y) * stride,
                  out.stride);
    }
  }
  // Needed after a failure as well, since cairo then returns an error surface rather than null.
  cairo_surface_destroy(surface);
  return ok;
}

std::wstring AssetPath(std::string_view relative) {
  return vlc_lib::platform::Utf8ToWide((AssetsFolder() / relative).string().c_str());
}

// The handle carries destroy_scene as its deleter, so the scene is released with it.
SceneHandle LoadAssetScene(ui::fmx::Services& services, const FormScene& scene) {
  return SceneHandle(ui::fmx::load_scene_from_fmx(services, AssetPath(scene.file),
                                                  std::string(scene.root), scene.design_width,
                                                  scene.design_height),
                     &ui::fmx::destroy_scene);
}

// A root missing from the table is laid out at 1280 by 720.
SceneHandle LoadAssetScene(ui::fmx::Services& services, std::string_view file, std::string_view root) {
  const FormScene* known = FindFormScene(root);
  const FormScene scene{file, root, known != nullptr ? known->design_width : 1280,
                        known != nullptr ? known->design_height : 720};
  return LoadAssetScene(services, scene);
}

// The result points into the table, so the caller doesn't own it; null means an unknown root.
const FormScene* FindFormScene(std::string_view root) {
  for (const FormScene& scene : kFormScenes) {
    if (scene.root == root) return &scene;
  }
  return nullptr;
}

}  // namespace test
