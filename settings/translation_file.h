// The translation file of the current UI language: finding it in the language folder and
// taking its runtime texts and titles into the record. Main thread.
#pragma once

#include <string>

#include "settings/ini_document.h"
#include "settings/state.h"

namespace player::platform {
class SettingsServices;
}

namespace player_setup::core {

// language_dir + sel_lang + ".ini" into the buffer. False when language_dir and sel_lang
// together exceed 255 characters, or when sel_lang is empty or holds a "/" or a unit 0:
// the name comes from the settings file and must not lead out of the language folder.
bool BuildLanguagePath(const State& state, wchar_t (&buffer)[kSettingsPathCapacity]);

// The translation file of sel_lang: the exact name, else the one in the language folder
// whose name differs only in ASCII case ("English" finds "english.ini"), as a case-blind
// file system would. Empty when there is none.
std::wstring FindLanguageFile(const player::platform::SettingsServices& services, const State& state);

// Reads the translation file of sel_lang. False for the built-in language, no file or a
// failed read (the document is then empty).
bool ReadLanguageFile(const player::platform::SettingsServices& services, const State& state,
                      detail::IniDocument& document);
// The same for the UI language `name` rather than sel_lang, in the record's language folder.
bool ReadLanguageFile(const player::platform::SettingsServices& services, const State& state,
                      const std::wstring& name, detail::IniDocument& document);

// Section Runtime into the text map ("|" becomes a line feed), then Screen_Menu under
// "Screen_Menu." + key, unchanged.
void TakeRuntimeTexts(const detail::IniDocument& document, State& state);

// The titles and file-type captions the file names; the settings and open-media titles
// only when not empty.
void TakeTitles(const detail::IniDocument& document, State& state);

// The value as a node or runtime text: every "|" becomes a line feed.
std::wstring BarsToLineFeeds(std::wstring value);

}  // namespace player_setup::core
