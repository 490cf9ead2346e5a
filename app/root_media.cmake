# The application root's media and menu pieces: the exit watchdog and the stopping stream
# players, the open road, the host menu commands and the snapshot, the menu bar sections and
# the after-playback countdown, dropped files and new instances.
tl_add_library(tl_app_exit_watchdog
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/exit_watchdog.cpp)

tl_add_library(tl_app_stopping_players
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/stopping_remote_players.cpp
  LINKS tl_app_exit_watchdog tl_desktop_services tl_metal_playback)

tl_add_library(tl_app_countdown
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/after_playback_countdown.cpp
  LINKS tl_player_state tl_settings)

tl_add_library(tl_app_drops
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/dropped_files.cpp
    ${CMAKE_CURRENT_LIST_DIR}/new_instance.cpp
  LINKS tl_desktop_services tl_core_playlists tl_core_shared tl_settings tl_text_primitives)

tl_add_library(tl_app_snapshot
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/snapshot.cpp
  LINKS tl_player_state tl_core_shared tl_settings)

tl_add_library(tl_app_menu_commands
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/headphone_mix.cpp
    ${CMAKE_CURRENT_LIST_DIR}/host_capabilities.cpp
    ${CMAKE_CURRENT_LIST_DIR}/host_menu_commands.cpp
  LINKS tl_player_state tl_core_menu_commands tl_core_playback_logic tl_core_presentation tl_core_geometry
        tl_settings tl_text_primitives)

tl_add_library(tl_app_open_media
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/open_media.cpp
    ${CMAKE_CURRENT_LIST_DIR}/look_beside.cpp
    ${CMAKE_CURRENT_LIST_DIR}/unplayable_file.cpp
  LINKS tl_app_current_media tl_app_startup tl_app_stopping_players tl_app_menu_commands tl_core_playback tl_core_presentation tl_core_shared
        tl_desktop_services tl_metal_playback tl_player_state tl_settings tl_subtitle_code_page tl_text_primitives)

tl_add_library(tl_app_menu_bar
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/menu_bar_sections.cpp
  LINKS tl_menu_bar tl_core_menus tl_settings)

tl_add_library(tl_app_dialog_results
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/dialog_results.cpp
  LINKS tl_core_playlists tl_text_primitives)

tl_add_library(tl_app_language_command
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/ui_language_command.cpp
  LINKS tl_settings)

tl_add_library(tl_app_root_callbacks
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/root_callbacks.cpp
  LINKS tl_app_open_media tl_desktop_services tl_core_shared tl_text_primitives)
