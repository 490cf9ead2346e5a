# The playlist's and the radio catalogue's file services: codec, location tests, the
# working playlist file, the import of files, folders and local or web playlists.
tl_add_library(tl_host_playlist_files
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/bounded_file_read.cpp
    ${CMAKE_CURRENT_LIST_DIR}/playlist_folder_listing.cpp
    ${CMAKE_CURRENT_LIST_DIR}/web_playlist_download.cpp
    ${CMAKE_CURRENT_LIST_DIR}/filesystem_playlist_services.cpp
    ${CMAKE_CURRENT_LIST_DIR}/filesystem_radio_services.cpp
  LINKS tl_core_playlists tl_core_radio tl_core_shared tl_http_get_bytes tl_file_primitives tl_text_primitives tl_vlc_lib tl_service_addresses)

# The background import: one job at a time, its result polled by the frame loop.
tl_add_library(tl_host_playlist_import
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/playlist_import_worker.cpp
  LINKS tl_host_playlist_files tl_sdl_compat)

# The playback services the end-of-media chain, the playlist and the radio open media through.
tl_add_library(tl_host_playback_services
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/playback_services.cpp
  LINKS tl_core_playlist_panel tl_core_next_file tl_player_state tl_sdl_compat)

# What the playlist and radio panels decide without a window: finished imports and radio
# loads taken into the player state, load requests, stations opened.
tl_add_library(tl_host_list_panel_logic
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/playlist_import_apply.cpp
    ${CMAKE_CURRENT_LIST_DIR}/radio_panel_logic.cpp
  LINKS tl_host_playlist_files tl_core_playlist_panel tl_core_radio tl_player_state tl_vlc_lib)

# The playlist and radio panel hosts in the main window's list panel, and the opener both
# open media and write the panel through.
tl_add_library(tl_host_list_panels
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/playlist_opener.cpp
    ${CMAKE_CURRENT_LIST_DIR}/sdl_playlist.cpp
    ${CMAKE_CURRENT_LIST_DIR}/sdl_radio.cpp
  LINKS tl_host_list_panel_logic tl_host_playlist_import tl_host_playback_services tl_core_playback_logic
        tl_shared_fmx_ui tl_sdl_compat)
