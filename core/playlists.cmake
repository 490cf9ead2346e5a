# Playlist documents: PLS and M3U reading, PLS writing and the location helpers.
tl_add_library(tl_core_playlists
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/network_address.cpp
    ${CMAKE_CURRENT_LIST_DIR}/playlist_documents.cpp
  LINKS tl_desktop_services)

# The playlist controller and the list panel's presentation, scene and geometry.
tl_add_library(tl_core_playlist_panel
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/playlist_state_fields.cpp
    ${CMAKE_CURRENT_LIST_DIR}/playlist_controller.cpp
    ${CMAKE_CURRENT_LIST_DIR}/playlist_panel_logic.cpp
    ${CMAKE_CURRENT_LIST_DIR}/playlist_panel_scene.cpp
  LINKS tl_core_playlists tl_player_state tl_form)
