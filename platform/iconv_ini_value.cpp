#include "platform/iconv_ini_value.h"

#include <iconv.h>

#include <cerrno>
#include <vector>

#include "platform/strict_utf8.h"
#include "platform/utf8_codec.h"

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

// The settings store writes every unit on its own, so a kept byte of a name that is no UTF-8
// (U+DC80 to U+DCFF, platform/utf8_codec.h) stands in the file as ED B2 80 to ED B3 BF. UTF-8
// with such forms reads back with the units, so that a recent file keeps naming its file;
// any other byte that is no UTF-8 fails here.
bool DecodeKeptBytes(std::string_view bytes, std::wstring& text) {
  const std::wstring kept = tl::platform::NameToWide(bytes);
  const auto unit = [&](size_t i) { return static_cast<char32_t>(kept[i]); };
  const auto byte_unit = [](char32_t u) { return u >= 0xDC80 && u <= 0xDCFF; };
  std::wstring decoded;
  for (size_t i = 0; i < kept.size(); ++i) {
    if (!byte_unit(unit(i))) {
      decoded.push_back(kept[i]);
      continue;
    }
    if (i + 2 >= kept.size() || unit(i) != 0xDCED || (unit(i + 1) != 0xDCB2 && unit(i + 1) != 0xDCB3) ||
        unit(i + 2) < 0xDC80 || unit(i + 2) > 0xDCBF) {
      return false;
    }
    decoded.push_back(static_cast<wchar_t>(0xD000 | ((unit(i + 1) & 0x3F) << 6) | (unit(i + 2) & 0x3F)));
    i += 2;
  }
  text = std::move(decoded);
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
  if (text.find('\0') == std::string::npos && DecodeKeptBytes(text, decoded)) {
    *out = std::move(decoded);
    return true;
  }
  if (!DecodeWindows1250(bytes, decoded)) return false;
  *out = std::move(decoded);
  return true;
}

}  // namespace player::platform
