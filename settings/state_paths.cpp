/*
 * Makes the record's fixed-size paths and puts back the built-in Polish texts. InitializePaths
 * works in order: settings folder, the files in it, language folder, then language defaults. Paths
 * are stored through SetStatePath, so an empty member means there is no usable path, and the
 * lookups treat empty as not found.
 */
#include "settings/state_paths.h"

#include <cwchar>

#include "platform/settings_services.h"

namespace player_setup::core {
namespace {

constexpr size_t kMaxPathLength = kSettingsPathCapacity - 1;

}  // namespace

bool SetStatePath(wchar_t (&member)[kSettingsPathCapacity], const std::wstring& path) {
  // Emptied first, so a refused path never leaves the previous one behind. An embedded null is
  // refused because readers would see a shortened path.
  member[0] = L'\0';
  if (path.size() > kMaxPathLength || path.find(L'\0') != std::wstring::npos) return false;
  std::wmemcpy(member, path.c_str(), path.size() + 1);
  return true;
}

bool FileExistsWide(const player::platform::SettingsServices& services, const wchar_t* path) {
  if (path == nullptr || path[0] == L'\0') return false;
  return services.file_exists(path);
}

bool ResolveExistingPath(const player::platform::SettingsServices& services, const wchar_t* first,
                         const wchar_t* second, wchar_t* out, size_t out_capacity) {
  if (out == nullptr || out_capacity == 0) return false;
  for (const wchar_t* candidate : {first, second}) {
    if (!FileExistsWide(services, candidate)) continue;
    const size_t length = std::wcslen(candidate);
    // The first existing file decides: if it does not fit, the second is not tried and `out` stays
    // untouched.
    if (length + 1 > out_capacity) return false;
    std::wmemcpy(out, candidate, length + 1);
    return true;
  }
  return false;
}

void RestorePolishTitles(State& state) {
  state.settings_title = L"Tolvane - Ustawienia";
  state.open_media_title = L"Tolvane - Otwórz plik";
  state.open_subtitle_title = L"Tolvane - Wybierz napisy";
  state.snapshot_folder_title = L"Gdzie zapisać zrzut ekranu?";
  state.media_files_label = L"Pliki multimedialne";
  state.video_files_label = L"Pliki wideo";
  state.audio_files_label = L"Pliki audio";
  state.subtitle_files_label = L"Pliki z napisami";
  state.all_files_label = L"Wszystkie pliki";
  state.translations.clear();
}

bool InitializePaths(const player::platform::SettingsServices& services, State* state) {
  if (state == nullptr) return false;
  std::wstring base;
  if (services.common_app_data_directory(&base)) {
    const std::wstring folder = services.child_directory(base, L"Tolvane");
    // A folder that cannot be created is still accepted when the path already exists.
    if (folder.size() <= kMaxPathLength &&
        (services.ensure_directory(folder) || services.path_exists(folder))) {
      SetStatePath(state->settings_dir, folder);
    }
  }
  if (state->settings_dir[0] == L'\0') return false;

  const std::wstring folder = state->settings_dir;
  // Each name is checked separately: after a 246-character folder "SettingsX.ini" just fits at
  // 259, while "Autoresume.ini" would stay empty.
  SetStatePath(state->settings_file, folder + L"SettingsX.ini");
  SetStatePath(state->resume_file, folder + L"Autoresume.ini");
  SetStatePath(state->playlist_file, folder + L"PlayList.pls");
  state->alt_settings_file[0] = L'\0';
  state->alt_resume_file[0] = L'\0';

  std::wstring assets;
  if (!services.module_directory(&assets)) return false;
  const std::wstring languages = services.child_directory(assets, L"Lang");
  if (!SetStatePath(state->language_dir, languages)) return false;
  if (!services.directory_exists(languages)) {
    const std::wstring beside =
        services.child_directory(services.child_directory(assets, L".."), L"Lang");
    // The length is tested beforehand because SetStatePath would otherwise clear the path stored
    // above.
    if (beside.size() <= kMaxPathLength) SetStatePath(state->language_dir, beside);
  }

  state->sel_lang = services.default_language_name();
  RestorePolishTitles(*state);
  return true;
}

}  // namespace player_setup::core
