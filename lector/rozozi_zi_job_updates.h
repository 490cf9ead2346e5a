// The updates a voice-over job queues for the settings tab, through its installed worker
// platform (stamped there with the request's movie and generation).
#pragma once

#include <cstdint>
#include <string>

#include "lector/rozozi_zi_records.h"
#include "platform/keyed_text.h"

namespace player_core {

inline constexpr uint32_t kStatusGrey = 0xFFC0C0C0;   // progress and hints
inline constexpr uint32_t kStatusRed = 0xFFFF0000;    // failures
inline constexpr uint32_t kStatusGreen = 0xFF008000;  // a voice the account owns

void QueueSetText(const RozoziZIRequest& request, const char* control, const std::wstring& text);
void QueueSetEnabled(const RozoziZIRequest& request, const char* control, bool enabled);
void QueueSetVisible(const RozoziZIRequest& request, const char* control, bool visible);
void QueueSetChecked(const RozoziZIRequest& request, const char* control, bool checked);
// The status label's colour, then its text.
void QueueStatus(const RozoziZIRequest& request, const std::wstring& text, uint32_t color);
// The request's translation of the text, as a status.
void QueueStatus(const RozoziZIRequest& request, const player::platform::KeyedText& text, uint32_t color);
void QueueProgress(const RozoziZIRequest& request, int percent);

}  // namespace player_core
