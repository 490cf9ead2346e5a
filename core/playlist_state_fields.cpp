/*
 * Binds the playlist views to one player state by position: the initialisers must follow the
 * declared field order, since swapping two neighbouring int32_t rows would still compile.
 */
#include "core/playlist_state_fields.h"

#include "core/player_state.h"

namespace player_core {

PlaylistStateFields PlaylistFieldsOf(PlayerState& s) {
  return {s.file_playlist,
          s.radio_rows,
          s.playlist_selected_row,
          s.radio_selected_row,
          s.playlist_playing_row,
          s.source_row_open,
          s.radio_list_shown,
          s.opening_playlist_row,
          s.media_title,
          s.media_path,
          s.settings.playlist_source_location,
          s.settings.playback_history};
}

// Row numbers and flags are copied while lists and strings are referenced, so take a new view
// after the state changes.
PlaylistPanelFields PlaylistPanelFieldsOf(const PlayerState& s) {
  return {s.file_playlist,        s.radio_rows,      s.playlist_selected_row,
          s.radio_selected_row,   s.playlist_playing_row, s.source_row_open,
          s.radio_list_shown,     s.settings.playlist_source_location, s.settings.playback_history};
}

}  // namespace player_core
