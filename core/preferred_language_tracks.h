// Language matching of tracks and the automatic choice of an audio and a subtitle track
// in the user's preferred language for a freshly opened media (made once per media).
// The whether-Polish test of the program is player_core::IsPolishLanguage
// (settings/polish_language.h). Main thread.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "playback/vlc_lib/vlc_lib.h"

namespace player_core {

struct PlayerState;

// ASCII letters lower-cased, then only a-z and 0-9 kept: "Polski (PL)" -> "polskipl".
// Other letters are dropped whatever the process locale.
std::wstring NormalizeLanguageText(const std::wstring& text);
// The preferred language's alias group (Polish, English, German, French, Spanish,
// Italian, Russian), or the normalized language alone; empty for an empty language.
std::vector<std::wstring> PreferredLanguageAliases(const std::wstring& language);
// The normalized text equals an alias or, with `contains_match`, contains one of three or
// more characters. False for no aliases or an empty text.
bool LanguageMatchesAliases(const std::wstring& text, const std::vector<std::wstring>& aliases, bool contains_match);
// Null when none is selected. Points into `tracks`.
const vlc_lib::TrackInfo* FindSelectedTrack(const std::vector<vlc_lib::TrackInfo>& tracks);
// The first track whose language matches exactly or whose name contains an alias (and
// that is forced, with `forced_only`). Null when none; points into `tracks`.
const vlc_lib::TrackInfo* FindTrackByLanguage(const std::vector<vlc_lib::TrackInfo>& tracks,
                                              const std::vector<std::wstring>& aliases, bool forced_only);
// Selects the preferred audio track, then a subtitle in that language (only a forced one
// when the audio already is in it), or switches subtitles off. Waits up to 3000 ms after
// the open for subtitle tracks to appear; runs once per media. True when a selection
// changed or the subtitles were switched off.
bool ApplyPreferredLanguageTracks(PlayerState* state, uint64_t now_ms);

}  // namespace player_core
