// The subtitle a voice is made from: the user's subtitle file or an embedded track,
// copied or extracted into the private temporary folder as UTF-8 SubRip, its hash, and
// the text without sung passages. Runs on a voice-over job's thread through its platform.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "lector/rozozi_zi_records.h"

namespace player_core {

// A subtitle file larger than this is no dialogue list: it is refused before it is read.
inline constexpr uint64_t kMaxSubtitleFileBytes = 64u << 20;

// "TOLtemp.srt" in the private folder, from the external subtitle (copied, else its first
// stream extracted) or the embedded ordinal. False after queueing the red failure status
// and enabling the get button; the caller removes `subtitle_path` when it ends.
bool PrepareLectorSubtitle(const RozoziZIRequest& request, std::wstring& subtitle_path, std::string& subtitle_hash,
                           std::optional<std::string>& lyrics_free_text);

// Reads the file; UTF-8 stays as it is, anything else is decoded with the platform's
// legacy encoding and written back as UTF-8. `text` is the UTF-8 text without a byte-order
// mark. False for an unreadable file, one over kMaxSubtitleFileBytes or a failed rewrite.
bool NormalizeSubtitleFileToUtf8(const std::wstring& path, std::string& text);

// The text looks like SubRip: an arrow within its first 20 bytes and a first cue
// numbered 0 or 1 (possibly after one empty line).
bool CheckSRT(std::string_view text);

// The text without passages between music-note signs, cues renumbered from 1; present
// only when more than five cues held such passages.
std::optional<std::string> SubtitleTextWithoutLyrics(std::string_view text);

// True when the text holds "♪" or "♫".
bool HasMusicNoteSign(std::string_view text);

}  // namespace player_core
