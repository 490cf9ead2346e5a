// The fixed path members of the settings record, and how the store makes them.
#pragma once

#include <string>

#include "settings/state.h"

namespace player::platform {
class SettingsServices;
}

namespace player_setup::core {

// Stores the path when it fits with its terminator (at most 259 characters); otherwise
// leaves the member empty. True when stored.
bool SetStatePath(wchar_t (&member)[kSettingsPathCapacity], const std::wstring& path);

// Makes the settings folder ("Tolvane" in the services' base folder, created 0700), the
// three file paths and the language folder ("Lang" of the assets, else "Lang" beside
// them); sets `sel_lang` to the platform's default and restores the Polish titles. False
// (record partly set) without a settings folder or an existing assets folder.
bool InitializePaths(const player::platform::SettingsServices& services, State* state);

// False for a null or empty path, else whether a regular file is there.
bool FileExistsWide(const player::platform::SettingsServices& services, const wchar_t* path);

// The first of the two paths that names a regular file, copied into `out` when it fits
// with its terminator. False otherwise.
bool ResolveExistingPath(const player::platform::SettingsServices& services, const wchar_t* first,
                         const wchar_t* second, wchar_t* out, size_t out_capacity);

// The nine titles and captions back to their Polish values; the text map emptied.
void RestorePolishTitles(State& state);

}  // namespace player_setup::core
