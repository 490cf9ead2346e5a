// The keys of "SettingsX.ini" and their load and save rules, between the settings record
// and an INI document. No files and no forms here.
#pragma once

#include <string>
#include <vector>

#include "settings/ini_document.h"
#include "settings/state.h"

namespace player::platform {
class SettingsServices;
}

namespace player_setup::core {

// Every key of the settings file into the record, with the load rules (Volume into
// 25..150, FontVol of 20 or less scaled by 12.5, FontColor names and "$" hex, the three
// lists, ColorControl only when `bright` is on); every number is then held to its field's
// range and a language code that names no listed language is dropped. The services check
// recent files and name languages.
void ReadSettingsKeys(const player::platform::SettingsServices& services,
                      const detail::IniDocument& document, State& state);

// Every key of the record into the document with the save rules; unknown sections and
// keys stay. The three list sections are rewritten; ColorControl is removed unless
// `bright` is on.
void WriteSettingsKeys(const State& state, detail::IniDocument& document);

// The entries of section LastOpenList as stored (keys "1" on, up to the first empty or
// missing one, at most 99), whether their files exist or not.
std::vector<std::wstring> StoredRecentFiles(const detail::IniDocument& document);

// The recent files to save over a list that another player on the same settings folder may
// have changed since `stored` was read or written here: `mine`, with the entries new on disk
// (in neither `stored` nor `mine`) put after those opened here since and before the rest.
// Entries removed here stay removed. At most 10.
std::vector<std::wstring> MergeRecentFiles(const std::vector<std::wstring>& mine,
                                           const std::vector<std::wstring>& stored,
                                           const std::vector<std::wstring>& on_disk);

// Replaces section PlaybackHistory with the first ten entries of `playback_history`.
void WritePlaybackHistory(detail::IniDocument& document, const State& state);

// The colour rule: "claWhite", "claBlack", or a whole C number with "$" meaning "0x";
// anything else (empty included) keeps `current`.
uint32_t ParseFontColor(const std::wstring& text, uint32_t current);
// "$" and eight upper-case hexadecimal digits, alpha first.
std::wstring FormatFontColor(uint32_t argb);

// A real as the C library's "%f" writes it in the C locale: six digits after the point.
std::wstring FormatReal(double value);
// The leading decimal number of the text (as strtod takes it); 0 for text that is no
// finite number.
double ParseReal(const std::wstring& text);

}  // namespace player_setup::core
