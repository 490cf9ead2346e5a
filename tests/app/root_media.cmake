tl_add_test(tl_app_stopping_players_tests LABEL unit
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/stopping_remote_players_test.cpp
  LINKS tl_app_exit_watchdog tl_desktop_services)

tl_add_test(tl_app_countdown_tests LABEL unit
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/after_playback_countdown_test.cpp
  LINKS tl_app_countdown tl_core_playback_logic)

tl_add_test(tl_app_drops_tests LABEL unit
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/dropped_files_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/new_instance_test.cpp
  LINKS tl_app_drops)

tl_add_test(tl_app_snapshot_tests LABEL unit
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/snapshot_test.cpp
  LINKS tl_app_snapshot)

tl_add_test(tl_app_menu_commands_tests LABEL unit
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/host_capabilities_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/host_menu_commands_test.cpp
  LINKS tl_app_menu_commands tl_app_root)

tl_add_test(tl_app_open_media_integration_tests LABEL integration
  SOURCES
    ${CMAKE_SOURCE_DIR}/tests/playback/vlc_lib/vlc_lib_test_audio_output.cpp
    ${CMAKE_CURRENT_LIST_DIR}/open_media_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/root_callbacks_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/snapshot_playback_test.cpp
    ${CMAKE_SOURCE_DIR}/tests/playback/video/video_frames.cpp
  LINKS tl_app_open_media tl_app_root_callbacks tl_app_snapshot tl_host_playback_services tl_posix_file_services)
target_compile_definitions(tl_app_open_media_integration_tests PRIVATE TL_APP_PLUGINS_DIR="${TL_APP_PLUGINS_DIR}")
add_dependencies(tl_app_open_media_integration_tests tolvane_cvpx_plugin tolvane_vt_avcodec_plugin
                 tolvane_viz_tap_plugin)

tl_add_test(tl_app_menu_bar_tests LABEL unit
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/menu_bar_sections_test.cpp
  LINKS tl_app_menu_bar)

tl_add_test(tl_app_dialog_results_tests LABEL unit
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/dialog_results_test.cpp
  LINKS tl_app_dialog_results)

tl_add_test(tl_app_language_command_tests LABEL unit
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/ui_language_command_test.cpp
  LINKS tl_app_language_command)

# Loaded into the program to hold its file probe on one path (LD_PRELOAD).
add_library(tl_held_probe_preload SHARED ${CMAKE_CURRENT_LIST_DIR}/held_probe_preload.cpp)
target_compile_options(tl_held_probe_preload PRIVATE ${TL_WARNINGS})
target_link_libraries(tl_held_probe_preload PRIVATE ${CMAKE_DL_LIBS})

tl_add_test(tl_tolvane_media_gui_tests LABEL gui
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tolvane_media_gui_test.cpp
  LINKS tl_tolvane_program_support)
target_compile_definitions(tl_tolvane_media_gui_tests PRIVATE
  TL_HELD_PROBE_PRELOAD="$<TARGET_FILE:tl_held_probe_preload>")
add_dependencies(tl_tolvane_media_gui_tests TolvaneX tl_held_probe_preload)

# Loaded into the program to place one file on a network volume (LD_PRELOAD).
add_library(tl_remote_volume_preload SHARED ${CMAKE_CURRENT_LIST_DIR}/remote_volume_preload.cpp)
target_compile_options(tl_remote_volume_preload PRIVATE ${TL_WARNINGS})
target_link_libraries(tl_remote_volume_preload PRIVATE ${CMAKE_DL_LIBS})

tl_add_test(tl_tolvane_password_gui_tests LABEL gui
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tolvane_password_gui_test.cpp
  LINKS tl_tolvane_program_support tl_core_password)
target_compile_definitions(tl_tolvane_password_gui_tests PRIVATE
  TL_REMOTE_VOLUME_PRELOAD="$<TARGET_FILE:tl_remote_volume_preload>")
add_dependencies(tl_tolvane_password_gui_tests TolvaneX tl_remote_volume_preload)

# The composition root in the test's own process, so events can be pushed into its queue.
tl_add_test(tl_tolvane_drop_gui_tests LABEL gui
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tolvane_drop_gui_test.cpp
  LINKS tl_app_root tl_tolvane_program_support)
target_compile_definitions(tl_tolvane_drop_gui_tests PRIVATE
  TL_APP_PLUGINS_DIR="${TL_APP_PLUGINS_DIR}" TL_APP_ASSETS_DIR="${TL_APP_ASSETS_DIR}")
add_dependencies(tl_tolvane_drop_gui_tests TolvaneX)

tl_add_test(tl_tolvane_playlist_gui_tests LABEL gui
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tolvane_playlist_gui_test.cpp
  LINKS tl_tolvane_program_support)
add_dependencies(tl_tolvane_playlist_gui_tests TolvaneX)
