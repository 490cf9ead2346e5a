// Showing the subtitle glue's status texts through its host.
#pragma once

#include "platform/keyed_text.h"
#include "subtitles/subtitle_host.h"

namespace player_core {

// The host's translation of the entry, shown in the status line.
inline void Show(SubtitleHost& host, const player::platform::KeyedText& text) {
  host.ShowText(host.Text(text.key, text.polish));
}

// A result download was refused: the service is busy, or it cannot be reached.
void ShowDownloadRefused(SubtitleHost& host);

}  // namespace player_core
