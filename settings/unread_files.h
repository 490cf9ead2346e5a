// Files of the settings folder that exist but cannot be read (no right to read them, over
// the read cap): told apart from missing ones and kept out of the way of every later write,
// so that a run on defaults never replaces what the user had.
#pragma once

#include <string>

#include "settings/ini_document.h"
#include "settings/state.h"

namespace player::platform {
class SettingsServices;
}

namespace player_setup::core {

enum class StoredFile { Absent, Read, Unreadable };

// The first of the two paths that names a regular file (ResolveExistingPath), read into the
// document, which is emptied first. `found` (may be null) receives that path.
StoredFile ReadStoredFile(const player::platform::SettingsServices& services, const wchar_t* first,
                          const wchar_t* second, detail::IniDocument& document, std::wstring* found);

// The same without parsing the file: only whether its bytes can be read.
StoredFile CheckStoredFile(const player::platform::SettingsServices& services, const wchar_t* first,
                           const wchar_t* second, std::wstring* found);

// A file found unreadable: moved aside beside itself when it can be; what it held and where it
// is kept now.
UnreadFile SetUnreadFileAside(const player::platform::SettingsServices& services, const std::wstring& path,
                              UnreadFile::Holds holds);

// A file found unreadable at start: moved aside beside itself when it can be, and what it
// held and where it is kept now added to `unread_files`. True when it was moved, so its name
// is free again.
bool KeepUnreadFile(const player::platform::SettingsServices& services, State& state,
                    const std::wstring& path, UnreadFile::Holds holds);

// The file was found unreadable at start and could not be moved: it is never written.
bool IsKeptInPlace(const State& state, const wchar_t* path);

// What the user is told of `unread_files`, in the record's language: for each kind of file,
// what could not be loaded and the names the files are kept under, one a line; the settings
// first. Empty when there are none.
std::wstring UnreadFilesMessage(const State& state);

}  // namespace player_setup::core
