// The player-state fields the playlist decisions read and write, borrowed from the one
// player state (and the settings record inside it), which owns them and outlives every
// use. Main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/playlist_item.h"

namespace player_core {

struct PlayerState;

struct PlaylistStateFields {
  std::vector<PlaylistItem>& file_playlist;
  std::vector<PlaylistItem>& radio_rows;
  int32_t& playlist_selected_row;   // -1 none
  int32_t& radio_selected_row;
  int32_t& playlist_playing_row;    // -1 none
  bool& source_row_open;            // the source document is folded
  int32_t& radio_list_shown;        // 1 while the panel shows the radio list
  bool& opening_playlist_row;
  std::wstring& media_title;
  std::wstring& media_path;
  std::wstring& playlist_source_location;       // settings, key SourceLocation
  std::vector<std::wstring>& playback_history;  // settings, newest last
};

// The same fields, read only, for the list panel's presentation.
struct PlaylistPanelFields {
  const std::vector<PlaylistItem>& file_playlist;
  const std::vector<PlaylistItem>& radio_rows;
  int32_t playlist_selected_row;
  int32_t radio_selected_row;
  int32_t playlist_playing_row;
  bool source_row_open;
  int32_t radio_list_shown;
  const std::wstring& playlist_source_location;
  const std::vector<std::wstring>& playback_history;
};

// The fields of the one player state (and its settings record).
PlaylistStateFields PlaylistFieldsOf(PlayerState& state);
PlaylistPanelFields PlaylistPanelFieldsOf(const PlayerState& state);

}  // namespace player_core
