/*
 * Stands in for the platform services the form runtime calls, answering from plain members that a
 * test sets up and recording the calls it may want to count. Pictures use a tiny format that
 * FakePictureBytes writes and decode_image reads, so the two must change together. The load
 * helpers put a form's text in the `files` map and then load it through the same services object.
 * The scene keeps a pointer to that object, so a SceneHandle must be destroyed before it.
 */
#include "tests/form/fake_form_services.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "tests/support/temp_dir.h"

namespace test {

namespace {
constexpr char kSignature[] = "\x89PNG\r\n\x1a\n";
}

bool FakeFormServices::read_file(const std::wstring& path, std::string& out) {
  auto found = files.find(path);
  if (found == files.end()) return false;
  out = found->second;
  return true;
}

bool FakeFormServices::decode_image(const uint8_t* bytes, size_t size,
                                    ui::fmx::detail::Bitmap& out) {
  ++decode_calls;
  // The length test comes first because the compare and the three bytes after the signature need
  // 11 bytes. A failed decode leaves `out` untouched.
  if (size < 11 || std::memcmp(bytes, kSignature, 8) != 0) return false;
  const uint32_t width = bytes[8];
  const uint32_t height = bytes[9];
  if (width == 0 || height == 0) return false;
  out = {};
  out.width = width;
  out.height = height;
  out.stride = width * 4;
  out.pixels.assign(static_cast<size_t>(out.stride) * height, bytes[10]);
  return true;
}

void FakeFormServices::release_bitmap(uint64_t identity) { released.push_back(identity); }

ui::fmx::TextSize FakeFormServices::measure_text(const ui::fmx::TextStyle& style,
                                                 const std::wstring& text) {
  measured.push_back(text);
  const float advance = Advance(style);
  const size_t count = text.size();
  size_t per_line = count;
  if (style.wrap && style.max_width > 0 && advance > 0) {
    per_line = std::max<size_t>(1, static_cast<size_t>(std::floor(style.max_width / advance)));
  }
  // Rounds up to whole lines. With size 16 a character is 8 wide, so a width of 50 fits 6, and 14
  // characters take (14 + 5) / 6 = 3 lines: 48 wide and 60 high. Empty text still has one line.
  const size_t lines = count == 0 ? 1 : (count + per_line - 1) / std::max<size_t>(per_line, 1);
  return {static_cast<float>(std::min(count, per_line)) * advance,
          static_cast<float>(lines) * LineHeight(style)};
}

float FakeFormServices::measure_text_width(const ui::fmx::TextStyle& style,
                                           const std::wstring& text, size_t count) {
  widths_measured.push_back(text);
  return static_cast<float>(std::min(count, text.size())) * Advance(style);
}

bool FakeFormServices::text_is_rtl(const ui::fmx::TextStyle&, const std::wstring& text) {
  // Looks at the first character alone, so text that opens with a digit or a blank counts as
  // left-to-right whatever follows.
  return !text.empty() && text[0] >= 0x0590 && text[0] <= 0x08FF;
}

bool FakeFormServices::read_clipboard_text(std::wstring& out) {
  if (!clipboard_has_text) return false;
  out = clipboard;
  return true;
}

bool FakeFormServices::write_clipboard_text(const std::wstring& text) {
  ++clipboard_writes;
  // A refused write is still counted, but the earlier clipboard text stays.
  if (!clipboard_accepts) return false;
  clipboard = text;
  clipboard_has_text = true;
  return true;
}

std::string FakePictureBytes(uint8_t width, uint8_t height, uint8_t shade) {
  // The explicit length of 8 leaves out the literal's terminating zero.
  std::string bytes(kSignature, 8);
  bytes.push_back(static_cast<char>(width));
  bytes.push_back(static_cast<char>(height));
  bytes.push_back(static_cast<char>(shade));
  return bytes;
}

std::string HexDigits(const std::string& bytes) {
  static const char kDigits[] = "0123456789ABCDEF";
  std::string out;
  // Reading the bytes as unsigned keeps the shift within 0 to 15 for values such as 0x89, where a
  // signed char could give a negative index.
  for (unsigned char c : bytes) {
    out.push_back(kDigits[c >> 4]);
    out.push_back(kDigits[c & 15]);
  }
  return out;
}

SceneHandle LoadForm(FakeFormServices& services, const std::string& form, const std::string& root) {
  services.files[L"/forms/Test.fmx"] = form;
  return SceneHandle(ui::fmx::load_scene_from_fmx(services, L"/forms/Test.fmx", root, 640, 480),
                     &ui::fmx::destroy_scene);
}

std::string FixtureBytes(const std::string& file) {
  return ReadAll(std::string(TL_SOURCE_DIR) + "/tests/form/fixtures/" + file);
}

SceneHandle LoadFixture(FakeFormServices& services, const std::string& file, const std::string& root) {
  const std::wstring path = L"/fixtures/" + std::wstring(file.begin(), file.end());
  services.files[path] = FixtureBytes(file);
  return SceneHandle(ui::fmx::load_scene_from_fmx(services, path, root, 640, 480),
                     &ui::fmx::destroy_scene);
}

}  // namespace test
