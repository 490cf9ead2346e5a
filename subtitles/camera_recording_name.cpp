#include "subtitles/camera_recording_name.h"

#include <string>

namespace player_core {
namespace {

bool IsDigit(wchar_t c) { return c >= L'0' && c <= L'9'; }

bool AllDigits(std::wstring_view text) {
  for (const wchar_t c : text) {
    if (!IsDigit(c)) return false;
  }
  return true;
}

int Number(std::wstring_view digits) {
  int value = 0;
  for (const wchar_t c : digits) value = value * 10 + (c - L'0');
  return value;
}

bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int DaysInMonth(int year, int month) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

// `prefix` then exactly `count` digits and nothing more.
bool PrefixAndDigits(std::wstring_view stem, std::wstring_view prefix, size_t count) {
  return stem.size() == prefix.size() + count && stem.substr(0, prefix.size()) == prefix &&
         AllDigits(stem.substr(prefix.size()));
}

// A 15-character timestamp, "_", two characters each 0 or 1, "_", three digits.
bool TimestampWithClipNumbers(std::wstring_view tail) {
  if (tail.size() != 22 || !camera_name_detail::Timestamp(tail.substr(0, 15))) return false;
  const auto zero_or_one = [](wchar_t c) { return c == L'0' || c == L'1'; };
  return tail[15] == L'_' && zero_or_one(tail[16]) && zero_or_one(tail[17]) && tail[18] == L'_' &&
         AllDigits(tail.substr(19));
}

bool MatchesCameraPattern(std::wstring_view stem) {
  if (PrefixAndDigits(stem, L"C", 4) || PrefixAndDigits(stem, L"GOPR", 4) ||
      PrefixAndDigits(stem, L"DSC", 5)) {
    return true;
  }
  for (const std::wstring_view prefix : {L"GX", L"GH", L"GP", L"GS", L"GL"}) {
    if (PrefixAndDigits(stem, prefix, 6)) return true;
  }
  for (const std::wstring_view prefix : {L"MVI_", L"IMG_", L"MOV_", L"DSC_", L"DSCN", L"DSCF", L"DJI_"}) {
    if (PrefixAndDigits(stem, prefix, 4)) return true;
  }
  if (camera_name_detail::Timestamp(stem)) return true;
  for (const std::wstring_view prefix : {L"VID_", L"MOV_", L"IMG_", L"LRV_", L"PRO_VID_"}) {
    if (stem.substr(0, prefix.size()) != prefix) continue;
    const std::wstring_view tail = stem.substr(prefix.size());
    if (camera_name_detail::Timestamp(tail) || TimestampWithClipNumbers(tail)) return true;
  }
  return false;
}

}  // namespace

namespace camera_name_detail {

bool Timestamp(std::wstring_view text) {
  std::wstring digits;
  if (text.size() == 14) {
    digits = text;
  } else if (text.size() == 15 && text[8] == L'_') {
    digits = std::wstring(text.substr(0, 8)) + std::wstring(text.substr(9));
  } else {
    return false;
  }
  if (!AllDigits(digits)) return false;
  const std::wstring_view d = digits;
  const int year = Number(d.substr(0, 4));
  const int month = Number(d.substr(4, 2));
  const int day = Number(d.substr(6, 2));
  if (year < 1970 || year > 2199 || month < 1 || month > 12) return false;
  return day >= 1 && day <= DaysInMonth(year, month) && Number(d.substr(8, 2)) <= 23 &&
         Number(d.substr(10, 2)) <= 59 && Number(d.substr(12, 2)) <= 59;
}

}  // namespace camera_name_detail

bool IsCameraRecordingName(std::wstring_view path) {
  const size_t separator = path.find_last_of(L"/\\");
  const std::wstring_view name = separator == std::wstring_view::npos ? path : path.substr(separator + 1);
  const size_t dot = name.rfind(L'.');
  const std::wstring_view stem = dot == std::wstring_view::npos ? name : name.substr(0, dot);
  if (stem.empty() || stem.size() > 64) return false;
  std::wstring upper(stem);
  for (wchar_t& c : upper) {
    if (c >= L'a' && c <= L'z') c = static_cast<wchar_t>(c - L'a' + L'A');
  }
  return MatchesCameraPattern(upper);
}

}  // namespace player_core
