// A fake ui::fmx::Services for form runtime tests: files from a map, a tiny picture
// format of its own, fixed-width text (each character is size / 2 pixels wide), a
// settable clock and an in-memory clipboard. Records every bitmap release.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "form/fmx_loader.h"
#include "form/scene.h"
#include "form/services.h"

namespace test {

class FakeFormServices : public ui::fmx::Services {
 public:
  bool read_file(const std::wstring& path, std::string& out) override;
  bool decode_image(const uint8_t* bytes, size_t size, ui::fmx::detail::Bitmap& out) override;
  void release_bitmap(uint64_t identity) override;
  ui::fmx::TextSize measure_text(const ui::fmx::TextStyle& style, const std::wstring& text) override;
  float measure_text_width(const ui::fmx::TextStyle& style, const std::wstring& text,
                           size_t count) override;
  // Hebrew and Arabic first characters make a right-to-left text.
  bool text_is_rtl(const ui::fmx::TextStyle& style, const std::wstring& text) override;
  uint64_t tick_count_ms() override { return now_ms; }
  bool read_clipboard_text(std::wstring& out) override;
  bool write_clipboard_text(const std::wstring& text) override;

  static float Advance(const ui::fmx::TextStyle& style) { return style.size / 2; }
  static float LineHeight(const ui::fmx::TextStyle& style) { return style.size * 1.25f; }

  std::map<std::wstring, std::string> files;
  std::vector<uint64_t> released;
  int decode_calls = 0;
  std::vector<std::wstring> measured;  // every text given to measure_text
  std::vector<std::wstring> widths_measured;  // every text given to measure_text_width
  uint64_t now_ms = 1000;
  std::wstring clipboard;
  bool clipboard_has_text = false;
  bool clipboard_accepts = true;
  int clipboard_writes = 0;
};

// Bytes the fake decoder turns into a width x height picture: the PNG signature, then
// width, height and a shade byte. Anything else fails to decode.
std::string FakePictureBytes(uint8_t width, uint8_t height, uint8_t shade = 0x80);
// Upper-case hex digits of bytes, as form files embed pictures.
std::string HexDigits(const std::string& bytes);

using SceneHandle = std::unique_ptr<ui::fmx::Scene, decltype(&ui::fmx::destroy_scene)>;

// Puts `form` at /forms/Test.fmx and loads `root` from it at a default size of 640 x 480.
SceneHandle LoadForm(FakeFormServices& services, const std::string& form, const std::string& root);

// Loads `root` from tests/form/fixtures/<file> (read through the fake services).
SceneHandle LoadFixture(FakeFormServices& services, const std::string& file, const std::string& root);
// The bytes of tests/form/fixtures/<file>; empty when missing.
std::string FixtureBytes(const std::string& file);

}  // namespace test
