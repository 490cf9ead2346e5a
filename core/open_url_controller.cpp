/*
 * Turns entered text into a location to open and updates the caller's history vector in place.
 * Submit trims, asks the host whether the text is playable and normalises it, and only then
 * touches the history, so a refused text leaves the history as it was. Opening is left to the
 * caller, who learns of it from the result's flags.
 */
#include "core/open_url_controller.h"

#include <algorithm>

namespace player_core {
namespace {

bool IsCSpace(wchar_t c) {
  return c == L' ' || c == L'\t' || c == L'\n' || c == L'\v' || c == L'\f' || c == L'\r';
}

}  // namespace

OpenUrlController::OpenUrlController(OpenUrlHost& host, std::vector<std::wstring>& history)
    : host_(host), history_(history) {}

std::wstring OpenUrlController::Trim(std::wstring_view text) {
  size_t begin = 0;
  size_t end = text.size();
  while (begin < end && IsCSpace(text[begin])) ++begin;
  while (end > begin && IsCSpace(text[end - 1])) --end;
  return std::wstring(text.substr(begin, end - begin));
}

bool OpenUrlController::IsUsableLocation(std::wstring_view text) const {
  if (text.empty()) return false;
  return host_.IsMediaLocationUri(text) || host_.IsExistingFile(text);
}

std::wstring OpenUrlController::ClipboardLocation(std::wstring_view text) const {
  std::wstring trimmed = Trim(text);
  if (trimmed.empty()) return {};
  return IsUsableLocation(trimmed) ? trimmed : std::wstring();
}

bool OpenUrlController::SelectHistoryRow(int row, std::wstring* out) const {
  // The sign is tested before the cast, which would turn -1 into a huge index; on failure `out` is
  // left unwritten.
  if (out == nullptr || row < 0 || static_cast<size_t>(row) >= history_.size()) return false;
  *out = history_[static_cast<size_t>(row)];
  return true;
}

bool OpenUrlController::ClearHistory() {
  const bool had_entries = !history_.empty();
  history_.clear();
  return had_entries;
}

OpenUrlSubmitResult OpenUrlController::Submit(std::wstring_view text, OpenUrlAction action) {
  OpenUrlSubmitResult result;
  result.action = action;
  // With no action the text is not even looked at: the status stays Accepted while `open` is
  // false, so callers must test `open`.
  if (action == OpenUrlAction::None) return result;
  const std::wstring trimmed = Trim(text);
  if (trimmed.empty()) {
    result.status = OpenUrlStatus::Empty;
    return result;
  }
  if (!host_.IsMediaLocationUri(trimmed) && !host_.IsExistingFile(trimmed)) {
    result.status = OpenUrlStatus::NotPlayable;
    return result;
  }
  std::wstring location;
  if (!host_.NormalizeMediaLocation(trimmed, &location)) {
    result.status = OpenUrlStatus::NotNormalized;
    return result;
  }
  // Erased before the insert so that a repeat moves instead of appearing twice: A, B, C with C
  // submitted becomes C, A, B.
  std::erase(history_, location);
  history_.insert(history_.begin(), location);
  if (history_.size() > kHistoryLimit) history_.resize(kHistoryLimit);
  result.location = std::move(location);
  result.open = true;
  result.historyChanged = true;
  return result;
}

}  // namespace player_core
