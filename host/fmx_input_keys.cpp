#include "host/fmx_input_keys.h"

#include <cstring>
#include <string_view>

#include "platform/utf8_codec.h"

namespace tl {

namespace {

struct KeyRow {
  int32_t sdl;
  ui::fmx::Key key;
};

// SDL's key codes (the same numbers in SDL2 and SDL3).
constexpr KeyRow kKeys[] = {
    {97, ui::fmx::Key::A},           {99, ui::fmx::Key::C},
    {120, ui::fmx::Key::X},          {0x40000050, ui::fmx::Key::Left},
    {0x4000004F, ui::fmx::Key::Right}, {0x40000052, ui::fmx::Key::Up},
    {0x40000051, ui::fmx::Key::Down},  {0x4000004A, ui::fmx::Key::Home},
    {0x4000004D, ui::fmx::Key::End},   {127, ui::fmx::Key::Delete},
    {13, ui::fmx::Key::Return},        {32, ui::fmx::Key::Space},
};

}  // namespace

ui::fmx::Key map_key(int32_t sdlKeyCode) {
  for (const KeyRow& row : kKeys) {
    if (row.sdl == sdlKeyCode) return row.key;
  }
  return ui::fmx::Key::None;
}

bool decode_utf8(const char* text, std::wstring* out) {
  if (out == nullptr) return false;
  out->clear();
  if (text == nullptr) return false;
  const std::string_view bytes(text, std::strlen(text));
  *out = tl::platform::Utf8ToWide(bytes, tl::platform::Utf8Policy::Empty());
  // Well-formed text that is not empty never decodes to nothing.
  return bytes.empty() || !out->empty();
}

}  // namespace tl
