/*
 * Supplies a file dialog with its filter captions, turned from the settings' wide strings into
 * UTF-8. Four come from label fields of the record and the two playlist captions from a text
 * lookup, all inside the callback, so installing it reads nothing yet.
 */
#include "host/sdl_file_language.h"

#include "host/file_dialog.h"
#include "host/text_keys.h"
#include "platform/strict_utf8.h"
#include "settings/state.h"
#include "settings/text_lookup.h"

namespace tl {

void ConfigureSdlFileLanguage(FileDialog& dialog, const player_setup::State& settings) {
  dialog.filterNames = [&settings]() {
    using vlc_lib::platform::WideToUtf8;
    FileDialog::FilterNames names;
    names.video = WideToUtf8(settings.video_files_label);
    names.audio = WideToUtf8(settings.audio_files_label);
    names.subtitles = WideToUtf8(settings.subtitle_files_label);
    names.allFiles = WideToUtf8(settings.all_files_label);
    names.playlists = WideToUtf8(player_setup::core::Text(&settings, text_keys::kPlaylistFileFilter));
    names.plsList = WideToUtf8(player_setup::core::Text(&settings, text_keys::kPlaylistSaveFilter));
    return names;
  };
}

}  // namespace tl
