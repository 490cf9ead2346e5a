// Owns the player-state fields the playlist code borrows, with the player state's defaults.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/playlist_state_fields.h"

namespace test {

struct PlaylistStateRecord {
  std::vector<player_core::PlaylistItem> file_playlist;
  std::vector<player_core::PlaylistItem> radio_rows;
  int32_t playlist_selected_row = -1;
  int32_t radio_selected_row = 0;
  int32_t playlist_playing_row = -1;
  bool source_row_open = false;
  int32_t radio_list_shown = 0;
  bool opening_playlist_row = false;
  std::wstring media_title;
  std::wstring media_path;
  std::wstring playlist_source_location;
  std::vector<std::wstring> playback_history;

  // Filled by position, as is Panel(). Neighbouring members share a type, such as the two item
  // lists, so a swapped pair would compile and mix up the state; follow the order of the struct
  // being filled. The record must outlive what borrows from it.
  player_core::PlaylistStateFields Fields() {
    return {file_playlist,        radio_rows,       playlist_selected_row, radio_selected_row,
            playlist_playing_row, source_row_open,  radio_list_shown,      opening_playlist_row,
            media_title,          media_path,       playlist_source_location, playback_history};
  }
  // Leaves out the opening flag and the media title and path, and can be called on a const record.
  player_core::PlaylistPanelFields Panel() const {
    return {file_playlist,        radio_rows,      playlist_selected_row, radio_selected_row,
            playlist_playing_row, source_row_open, radio_list_shown,      playlist_source_location,
            playback_history};
  }
};

// Title a gets the path /m/a.mp3. The order is kept, and a title must not be null.
inline std::vector<player_core::PlaylistItem> Rows(std::initializer_list<const wchar_t*> titles) {
  std::vector<player_core::PlaylistItem> rows;
  for (const wchar_t* title : titles) rows.push_back({L"", title, std::wstring(L"/m/") + title + L".mp3"});
  return rows;
}

}  // namespace test
