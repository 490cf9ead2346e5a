// The playback history of the settings (oldest first, newest last, at most 10): the
// media being replaced is remembered when another one opens. Main thread (it changes
// the settings record).
#pragma once

#include <string>
#include <vector>

namespace playback_history {

// Appends `previous` unless it is empty, equal to `next` or already the last entry;
// then keeps the newest 10. Comparisons are exact.
void Remember(std::vector<std::wstring>& history, const std::wstring& previous, const std::wstring& next);

}  // namespace playback_history
