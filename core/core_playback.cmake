# Playback commands and shortcuts, the preferred-language track choice and the playback
# flow with the after-playback countdown. They drive the player through the playback
# library layer: the program links tl_core_playback, which brings tl_vlc_lib; unit tests
# link tl_core_playback_logic alone with their fake of that layer, since with the real
# archive on the link line its members would still be drawn in by unrelated symbols.
tl_add_library(tl_core_playback_logic
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/playback_commands.cpp
    ${CMAKE_CURRENT_LIST_DIR}/preferred_language_tracks.cpp
    ${CMAKE_CURRENT_LIST_DIR}/playback_flow_controller.cpp
  LINKS tl_core_presentation tl_player_state tl_core_next_file)
add_library(tl_core_playback INTERFACE)
target_link_libraries(tl_core_playback INTERFACE tl_core_playback_logic tl_vlc_lib)
