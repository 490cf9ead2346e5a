/*
 * Carries the settings record between the INI file and the forms. A load reads the file into the
 * record, or picks first-start values when nothing could be read, and then shows the record in the
 * forms. A save goes the other way: the forms are synced into the record, which is then written
 * over a freshly read document so that keys unknown here survive. Reading and writing can also be
 * called without the forms. The record itself carries the file paths and the recent-files list
 * last seen on disk, which the next save merges against.
 */
#include "settings/settings_store.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "settings/polish_language.h"
#include "form/main_form_names.h"
#include "form/node_access.h"
#include "settings/ini_file.h"
#include "settings/ini_text.h"
#include "settings/language_codes.h"
#include "settings/resume_store.h"
#include "settings/settings_keys.h"
#include "platform/settings_services.h"
#include "settings/setup_form_binding.h"
#include "settings/state_paths.h"
#include "settings/subtitle_language_list.h"
#include "settings/translation_file.h"
#include "settings/ui_language.h"
#include "settings/ui_language_names.h"
#include "settings/unread_files.h"

namespace player_setup::core {
namespace {

namespace names = ui::fmx::main_form;

struct Slider {
  const char* name;
  double State::*member;
};

// Used in both directions, to set the sliders from the record and to read them back, so a slider
// added here is both shown and saved.
constexpr Slider kColorSliders[] = {
    {names::kSliderBright, &State::brightness},
    {names::kSliderContrast, &State::contrast},
    {names::kSliderSaturation, &State::saturation},
};

// A non-empty settings_file marks the paths as already set; they are worked out just once per
// record.
bool EnsurePaths(const player::platform::SettingsServices& services, State& state) {
  return state.settings_file[0] != L'\0' || InitializePaths(services, &state);
}

StoredFile ReadSettingsDocument(const player::platform::SettingsServices& services, const State& state,
                                detail::IniDocument& document, std::wstring* found) {
  return ReadStoredFile(services, state.settings_file, state.alt_settings_file, document, found);
}

std::wstring DefaultOutputName(const player::platform::SettingsServices& services) {
  std::wstring name;
  if (!services.get_system_default_audio_output_name(&name)) name.clear();
  return name;
}

// A stored output the system no longer has falls back to the default output.
void CheckAudioOutput(const player::platform::SettingsServices& services, State& state) {
  // An empty id stands for the system default, whose name is looked up at each load because the
  // default may have changed since the save.
  if (state.audio_out_id.empty()) {
    state.audio_out_name = DefaultOutputName(services);
  } else if (!services.has_system_audio_output_id(detail::WideToUtf8(state.audio_out_id))) {
    state.audio_out_id.clear();
    state.audio_out_name = DefaultOutputName(services);
  }
}

// `subtitle_values`: the settings form's subtitle language list.
void ChooseFirstRunLanguages(const player::platform::SettingsServices& services, State& state,
                             const std::vector<std::wstring>& subtitle_values) {
  const std::wstring locale = services.system_locale_code();
  state.sel_lang = UiLanguageFromLocale(locale);
  // The record already holds the new sel_lang when the language file is looked up. Polski is
  // accepted without a file; another language with none becomes english.
  if (state.sel_lang != L"Polski" && FindLanguageFile(services, state).empty()) state.sel_lang = L"english";
  state.sub_lang = SupportedLanguage(locale, subtitle_values);
  state.lector_lang = SupportedLanguage(locale, LanguageComboValues());
  if (state.sub_lang.empty()) state.sub_lang = L"en";
  if (state.lector_lang.empty()) state.lector_lang = L"en";
}

// `subtitle_values` gives the settings form's subtitle language list, asked only on a first start.
// With `resume_file`, an unreadable resume file is kept as well.
bool ReadRecord(const player::platform::SettingsServices& services, State* state, SettingsRead* read,
                const std::function<std::vector<std::wstring>()>& subtitle_values, bool resume_file) {
  // Paths come first, as the read below takes both file names from the record.
  if (state == nullptr || read == nullptr || !EnsurePaths(services, *state)) return false;
  detail::IniDocument document;
  std::wstring path;
  const StoredFile settings = ReadSettingsDocument(services, *state, document, &path);
  // A settings file that cannot be read is kept for the user, moved aside or, failing that,
  // where it is and never written; the run goes on with a first start's choices.
  read->kept_in_place = settings == StoredFile::Unreadable && !KeepUnreadFile(services, *state, path, UnreadFile::Holds::kSettings);
  // Independent of the settings file: a resume file can be set aside even when the settings were
  // read well.
  if (resume_file) {
    if (std::optional<UnreadFile> kept = KeepUnreadResumeFile(services, *state)) state->unread_files.push_back(*kept);
  }
  read->stored = settings == StoredFile::Read;
  if (read->stored) {
    ReadSettingsKeys(services, document, *state);
    // This baseline is the whole stored list, including files that no longer exist, whereas
    // recent_files leaves those out. At the next save an entry in the baseline but not in
    // recent_files counts as removed, so it is not brought back from disk.
    state->recent_files_stored = StoredRecentFiles(document);
    CheckAudioOutput(services, *state);
    // The position belongs to that one file, so both are dropped together.
    if (!state->auto_resume_file.empty() && !FileExistsWide(services, state->auto_resume_file.c_str())) {
      state->auto_resume_file.clear();
      state->auto_resume_pos = 0;
    }
  } else {
    ChooseFirstRunLanguages(services, *state, subtitle_values());
  }
  ApplyLanguage(services, state, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
  return true;
}

}  // namespace

bool ReadSettings(const player::platform::SettingsServices& services, State* state, SettingsRead* read) {
  return ReadRecord(
      services, state, read, [&services] { return SubtitleLanguageValuesFromFormFile(services); }, false);
}

std::optional<UnreadFile> KeepUnreadResumeFile(const player::platform::SettingsServices& services,
                                               const State& state) {
  std::wstring path;
  if (CheckStoredFile(services, state.resume_file, state.alt_resume_file, &path) != StoredFile::Unreadable) {
    return std::nullopt;
  }
  return SetUnreadFileAside(services, path, UnreadFile::Holds::kResumePoints);
}

// Sliders are set only from a stored file. On a first start they keep the values of the form,
// which the save that follows reads into the record.
void ShowSettingsInForms(const player::platform::SettingsServices& services, State* state, const SettingsRead& read,
                         ui::fmx::Scene* top_menu, ui::fmx::Scene* bottom_menu, ui::fmx::Scene* setup_form,
                         ui::fmx::Scene* color_panel, ui::fmx::Scene* playlist_panel,
                         ui::fmx::Scene* subtitle_notice) {
  if (state == nullptr) return;
  ApplyStateToSetupScene(services, *state, setup_form);
  if (read.stored && color_panel != nullptr) {
    for (const auto& s : kColorSliders) ui::fmx::set_node_value(color_panel, s.name, state->*s.member);
  }
  ui::fmx::set_node_button_state(bottom_menu, names::kBtRepeat, state->repeat1, state->repeat2);
  ApplyLanguage(services, state, top_menu, bottom_menu, setup_form, color_panel, playlist_panel,
                subtitle_notice);
}

// The forms are filled before a first-start save because that save syncs the record from them. A
// false result can therefore also mean that this write failed, with the record loaded and shown
// all the same.
bool Load(const player::platform::SettingsServices& services, State* state, ui::fmx::Scene* top_menu,
          ui::fmx::Scene* bottom_menu, ui::fmx::Scene* setup_form, ui::fmx::Scene* color_panel,
          ui::fmx::Scene* playlist_panel, ui::fmx::Scene* subtitle_notice) {
  SettingsRead read;
  if (!ReadRecord(services, state, &read, [&] { return SubtitleLanguageValues(services, setup_form); }, true)) {
    return false;
  }
  ShowSettingsInForms(services, state, read, top_menu, bottom_menu, setup_form, color_panel, playlist_panel,
                      subtitle_notice);
  if (!FirstStartWrites(read)) return true;
  // A first start writes the settings file at once.
  return Save(services, state, setup_form, color_panel, nullptr, 0, 0, false);
}

void SyncRecordForSave(const player::platform::SettingsServices& services, State* state, ui::fmx::Scene* setup_form,
                       ui::fmx::Scene* color_panel, const wchar_t* resume_path, int64_t position_ms,
                       bool save_resume) {
  if (state == nullptr) return;
  SyncGeneralOptions(state, setup_form);
  SyncSubtitleServiceOptions(state, setup_form,
                             player_core::IsPolishLanguage(services.system_language_code()));
  SyncSaveOnlyOptions(state, setup_form);
  if (color_panel != nullptr) {
    for (const auto& s : kColorSliders) ui::fmx::get_node_value(color_panel, s.name, &(state->*s.member));
  }
  // Without a path or with save_resume off, the last media is wiped: a position of 90000 is then
  // stored as 0 beside an empty file name.
  const bool resumable = resume_path != nullptr && save_resume;
  state->auto_resume_file = resumable ? resume_path : L"";
  state->auto_resume_pos = resumable ? position_ms : 0;
}

// Works from the record alone, so form changes must be synced beforehand. The result covers the
// settings file only; the resume point is recorded even when that file was not written.
bool WriteRecord(const player::platform::SettingsServices& services, State* state, const wchar_t* resume_path,
                 int64_t position_ms, int64_t duration_ms, bool save_resume) {
  if (state == nullptr || !EnsurePaths(services, *state)) return false;
  bool written = false;
  detail::IniDocument document;
  // A file that cannot be read is never written over: all it holds would be lost.
  if (!IsKeptInPlace(*state, state->settings_file) &&
      ReadSettingsDocument(services, *state, document, nullptr) != StoredFile::Unreadable) {
    // Another player on the same folder may have saved its own recent files since.
    std::vector<std::wstring> on_disk;
    for (std::wstring& entry : StoredRecentFiles(document)) {
      if (FileExistsWide(services, entry.c_str())) on_disk.push_back(std::move(entry));
    }
    // Must come before WriteSettingsKeys, which replaces the list in the document. With A, B
    // stored, C, A, B here and D, A, B on disk, the result is C, D, A, B.
    state->recent_files = MergeRecentFiles(state->recent_files, state->recent_files_stored, on_disk);
    WriteSettingsKeys(*state, document);
    written = detail::SaveIniFile(services, state->settings_file[0] ? state->settings_file : nullptr, document);
    // The baseline moves on only after a successful write; otherwise the next save still compares
    // with the list last known to be on disk.
    if (written) state->recent_files_stored = StoredRecentFiles(document);
  }

  const bool resumable = resume_path != nullptr && save_resume;
  if (resumable && resume_path[0] != L'\0' && state->auto_resume) {
    RecordResumePoint(services, *state, resume_path, position_ms, duration_ms);
  }
  return written;
}

bool Save(const player::platform::SettingsServices& services, State* state, ui::fmx::Scene* setup_form,
          ui::fmx::Scene* color_panel, const wchar_t* resume_path, int64_t position_ms,
          int64_t duration_ms, bool save_resume) {
  // Checked before the sync, so a failure leaves the record's settings as they were.
  if (state == nullptr || !EnsurePaths(services, *state)) return false;
  SyncRecordForSave(services, state, setup_form, color_panel, resume_path, position_ms, save_resume);
  return WriteRecord(services, state, resume_path, position_ms, duration_ms, save_resume);
}

// Loads the existing file first so that its other sections are kept, and gives up if that load
// fails rather than replace the file. With no file yet, the new one holds just the history. The
// record is const, so its paths must already be set.
bool SavePlaybackHistory(const player::platform::SettingsServices& services, const State* state) {
  if (state == nullptr || state->settings_file[0] == L'\0') return false;
  detail::IniDocument document;
  if (FileExistsWide(services, state->settings_file) &&
      !detail::LoadIniFile(services, state->settings_file, &document)) {
    return false;
  }
  WritePlaybackHistory(document, *state);
  return detail::SaveIniFile(services, state->settings_file, document);
}

// The flag is read inverted: one_window on gives false, as does a null record.
bool IsSingleInstanceEnabled(const State* state) { return state != nullptr && !state->one_window; }

}  // namespace player_setup::core
