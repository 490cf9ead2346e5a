// Loading and saving the settings record: "SettingsX.ini" with the forms that show it,
// the resume point in "Autoresume.ini", and the first-run choices. Main thread; the
// platform only through the settings services. A null record makes every operation
// return false (or do nothing) at once.
#pragma once

#include <cstdint>
#include <optional>

#include "settings/state.h"

namespace player::platform {
class SettingsServices;
}
namespace ui::fmx {
struct Scene;
}

namespace player_setup::core {

// What ReadSettings found, for ShowSettingsInForms and FirstStartWrites.
struct SettingsRead {
  bool stored = false;         // "SettingsX.ini" was read: no first start
  bool kept_in_place = false;  // it could not be read nor moved aside: never written
};

// Reads "SettingsX.ini" into the record alone, with no form, and takes the UI language's
// texts into it. Without the file (a first start) chooses the UI, subtitle and voice-over
// languages from the system locale, the subtitle languages from the settings form's file.
// A settings file that exists but cannot be read is moved aside (kept where it is when it
// cannot be moved, and then never written) and named in `unread_files`; an unread settings
// file gives a first start's choices. The resume file is not looked at (KeepUnreadResumeFile).
// False only when the paths cannot be made.
bool ReadSettings(const player::platform::SettingsServices& services, State* state, SettingsRead* read);

// A resume file that exists but cannot be read, moved aside (or kept where it is when it
// cannot be moved, and then never written) before any save could replace it with the few
// entries of this run: what the record's `unread_files` is to name. Reads the disk; any
// thread, on a record of its own.
std::optional<UnreadFile> KeepUnreadResumeFile(const player::platform::SettingsServices& services,
                                               const State& state);

// Shows the record ReadSettings filled in the forms (any scene may be null) and applies the
// UI language to them; the disk is not touched.
void ShowSettingsInForms(const player::platform::SettingsServices& services, State* state, const SettingsRead& read,
                         ui::fmx::Scene* top_menu, ui::fmx::Scene* bottom_menu, ui::fmx::Scene* setup_form,
                         ui::fmx::Scene* color_panel, ui::fmx::Scene* playlist_panel,
                         ui::fmx::Scene* subtitle_notice);
// A first start, whose record is written at once; not when the file could not be read.
inline bool FirstStartWrites(const SettingsRead& read) { return !read.stored && !read.kept_in_place; }

// ReadSettings, with the subtitle languages of a first start from the given settings form's
// list (the fallback list without one) and the resume file kept as KeepUnreadResumeFile keeps
// it, then ShowSettingsInForms; after a first start writes the file at once (through Save, so
// the forms' reading of the record is what is written; without the settings form, the record).
bool Load(const player::platform::SettingsServices& services, State* state, ui::fmx::Scene* top_menu,
          ui::fmx::Scene* bottom_menu, ui::fmx::Scene* setup_form, ui::fmx::Scene* color_panel,
          ui::fmx::Scene* playlist_panel, ui::fmx::Scene* subtitle_notice);

// Reads the forms back into the record and rewrites "SettingsX.ini", keeping entries it
// does not know and the recent files another player saved meanwhile. A file that exists but
// cannot be read is not written. With `save_resume`, a resume path and `auto_resume` on, also
// records the media's resume point (whose write never changes the result). True when the
// settings file was written.
bool Save(const player::platform::SettingsServices& services, State* state, ui::fmx::Scene* setup_form,
          ui::fmx::Scene* color_panel, const wchar_t* resume_path, int64_t position_ms,
          int64_t duration_ms, bool save_resume);
// Save in its two halves: the record read back from the forms, with the resume point to keep
// (no disk; main thread), and the files written from the record (the disk only; any thread,
// on a record of its own).
void SyncRecordForSave(const player::platform::SettingsServices& services, State* state, ui::fmx::Scene* setup_form,
                       ui::fmx::Scene* color_panel, const wchar_t* resume_path, int64_t position_ms,
                       bool save_resume);
bool WriteRecord(const player::platform::SettingsServices& services, State* state, const wchar_t* resume_path,
                 int64_t position_ms, int64_t duration_ms, bool save_resume);

// Rewrites only section PlaybackHistory. False without a settings path or when the file
// exists but cannot be read (nothing is written then).
bool SavePlaybackHistory(const player::platform::SettingsServices& services, const State* state);

// True when the record is given and "OneWindow" is off.
bool IsSingleInstanceEnabled(const State* state);

}  // namespace player_setup::core
