/*
 * Maps a track language to a code and the code to a flag asset name; the subtitle variant returns
 * its input when no name results.
 */
#include "core/popup_menu_model.h"

#include "playback/vlc_lib/vlc_lib.h"
#include "settings/language_codes.h"

namespace player_core::popup_menu_model {

std::wstring TrackFlagImageName(const std::wstring& language) {
  return player_setup::core::TrackFlagAssetName(vlc_lib::TrackLanguageCode(language));
}

std::wstring OpenSubtitleFlagForLanguage(const std::wstring& language) {
  std::wstring name = TrackFlagImageName(language);
  return name.empty() ? language : name;
}

}  // namespace player_core::popup_menu_model
