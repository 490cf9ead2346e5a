/*
 * Keeps the paths left behind, oldest first and at most ten, skipping empty ones, reopening of the
 * same path and immediate repeats.
 */
#include "core/playback_history.h"

namespace playback_history {
namespace {

constexpr size_t kMaxEntries = 10;

}  // namespace

void Remember(std::vector<std::wstring>& history, const std::wstring& previous, const std::wstring& next) {
  if (previous.empty() || previous == next) return;
  if (history.empty() || history.back() != previous) history.push_back(previous);
  // Drops from the front, so the newest entries stay.
  if (history.size() > kMaxEntries) history.erase(history.begin(), history.end() - kMaxEntries);
}

}  // namespace playback_history
