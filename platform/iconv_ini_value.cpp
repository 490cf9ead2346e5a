#include "platform/iconv_ini_value.h"

#include <iconv.h>

#include <cerrno>
#include <vector>

#include "platform/strict_utf8.h"

namespace player::platform {
namespace {

bool DecodeWindows1250(std::string_view bytes, std::wstring& text) {
  // One descriptor per call: an iconv descriptor must not be shared between threads, and
  // the fallback is rare (most values are UTF-8).
  const iconv_t cd = iconv_open("WCHAR_T", "WINDOWS-1250");
  if (cd == reinterpret_cast<iconv_t>(-1)) return false;
  std::vector<wchar_t> units(bytes.size() + 1);
  char* in = const_cast<char*>(bytes.data());
  size_t in_left = bytes.size();
  char* out = reinterpret_cast<char*>(units.data());
  size_t out_left = units.size() * sizeof(wchar_t);
  const size_t result = iconv(cd, &in, &in_left, &out, &out_left);
  iconv_close(cd);
  if (result == static_cast<size_t>(-1) || in_left != 0) return false;
  const size_t count = (units.size() * sizeof(wchar_t) - out_left) / sizeof(wchar_t);
  text.assign(units.data(), count);
  return true;
}

}  // namespace

bool DecodeIniValueBytes(std::string_view bytes, std::wstring* out) {
  if (out == nullptr) return false;
  if (bytes.empty()) {
    out->clear();
    return true;
  }
  // The strict converter stops at a zero byte; settings values are cut before one.
  const std::string text(bytes);
  if (text.find('\0') == std::string::npos) {
    std::wstring wide = vlc_lib::platform::Utf8ToWide(text.c_str());
    if (!wide.empty()) {
      *out = std::move(wide);
      return true;
    }
  }
  std::wstring decoded;
  if (!DecodeWindows1250(bytes, decoded)) return false;
  *out = std::move(decoded);
  return true;
}

}  // namespace player::platform
