/*
 * Keeps the formatted time together with its second, and derives the wait for the next second from
 * the system clock.
 */
#include "app/wall_clock_text.h"

#include <chrono>

namespace tl::app {

const std::wstring& WallClockText::Now() {
  const std::time_t now = std::time(nullptr);
  if (now == second_) return text_;
  std::tm local{};
  localtime_r(&now, &local);
  wchar_t text[16] = {};
  std::wcsftime(text, sizeof text / sizeof text[0], L"%H:%M:%S", &local);
  text_ = text;
  second_ = now;
  return text_;
}

uint64_t WallClockText::MsToNextSecond() {
  const auto now = std::chrono::system_clock::now().time_since_epoch();
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now).count() % 1000;
  // The remainder runs from 0 to 999, so the wait is 1000 down to 1, not zero: at 250 it is 750.
  return static_cast<uint64_t>(1000 - ms);
}

}  // namespace tl::app
