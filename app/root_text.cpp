/*
 * Both converters share one codec policy whose fault handler throws, so bad text ends in an
 * exception.
 */
#include "app/root_text.h"

#include <SDL.h>

#include <stdexcept>

#include "platform/utf8_codec.h"

namespace tl::app {
namespace {

// The fault's kind is dropped: all faults give the same message.
[[noreturn]] void RaiseRangeError(tl::platform::TextFault) { throw std::range_error("invalid UTF-8 or Unicode text"); }

constexpr auto kThrow = tl::platform::Utf8Policy::Throw(RaiseRangeError);

}  // namespace

std::wstring wide(std::string_view utf8) { return tl::platform::Utf8ToWide(utf8, kThrow); }

std::string utf8(std::wstring_view text) { return tl::platform::WideToUtf8(text, kThrow); }

void require(bool ok, std::string_view step) {
  if (ok) return;
  // SDL keeps only the latest error, so check right after the call.
  throw std::runtime_error(std::string(step) + ": " + SDL_GetError());
}

}  // namespace tl::app
