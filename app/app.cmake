# The application root: the pure start-up decisions (command line, bundle folders, start-up
# media, the root's text converters), the application root (`Root` and `run`), and the program TolvaneX
# in the application folder, which finds its playback library additions in Frameworks.
tl_add_library(tl_app_startup
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/command_line.cpp
    ${CMAKE_CURRENT_LIST_DIR}/bundle_folders.cpp
    ${CMAKE_CURRENT_LIST_DIR}/root_text.cpp
    ${CMAKE_CURRENT_LIST_DIR}/last_word.cpp
    ${CMAKE_CURRENT_LIST_DIR}/startup_media.cpp
    ${CMAKE_CURRENT_LIST_DIR}/stored_startup_media.cpp
    ${CMAKE_CURRENT_LIST_DIR}/keyboard_map.cpp
    ${CMAKE_CURRENT_LIST_DIR}/buffering_notice.cpp
    ${CMAKE_CURRENT_LIST_DIR}/drag_double_click.cpp
    ${CMAKE_CURRENT_LIST_DIR}/redraw_gate.cpp
    ${CMAKE_CURRENT_LIST_DIR}/pass_pacing.cpp
    ${CMAKE_CURRENT_LIST_DIR}/steady_aspect.cpp
    ${CMAKE_CURRENT_LIST_DIR}/start_trace.cpp
    ${CMAKE_CURRENT_LIST_DIR}/wall_clock_text.cpp
  LINKS tl_core_shared tl_core_playback tl_core_playlists tl_host_window_helpers tl_text_primitives
  PKG sdl2)

# The listing of what each window shows that whole-program tests find controls by.
tl_add_library(tl_app_test_probe
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_probe.cpp
  LINKS tl_form)

tl_add_library(tl_app_root
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/run.cpp
    ${CMAKE_CURRENT_LIST_DIR}/root.cpp
    ${CMAKE_CURRENT_LIST_DIR}/early_open.cpp
    ${CMAKE_CURRENT_LIST_DIR}/settings_disk.cpp
    ${CMAKE_CURRENT_LIST_DIR}/film_locks.cpp
    ${CMAKE_CURRENT_LIST_DIR}/media_header_look.cpp
    ${CMAKE_CURRENT_LIST_DIR}/root_wiring.cpp
    ${CMAKE_CURRENT_LIST_DIR}/root_ports.cpp
    ${CMAKE_CURRENT_LIST_DIR}/frame_pass.cpp
    ${CMAKE_CURRENT_LIST_DIR}/root_playback.cpp
    ${CMAKE_CURRENT_LIST_DIR}/root_sound_check.cpp
    ${CMAKE_CURRENT_LIST_DIR}/root_events.cpp
    ${CMAKE_CURRENT_LIST_DIR}/root_commands.cpp
    ${CMAKE_CURRENT_LIST_DIR}/command_table.cpp
    ${CMAKE_CURRENT_LIST_DIR}/root_draw.cpp
    ${CMAKE_CURRENT_LIST_DIR}/root_probe.cpp
    ${CMAKE_CURRENT_LIST_DIR}/form_window.cpp
    ${CMAKE_CURRENT_LIST_DIR}/host_action_services.cpp
    ${CMAKE_CURRENT_LIST_DIR}/volume_reading.cpp
  LINKS tl_app_startup tl_app_test_probe tl_app_drops tl_app_stopping_players tl_app_open_media tl_app_root_callbacks tl_app_countdown tl_app_snapshot tl_app_subtitle_size tl_power_actions tl_app_menu_commands tl_app_dialog_results
        tl_app_language_command tl_host_media_menu tl_host_popup_windows tl_app_menu_bar tl_menu_bar tl_core_playback tl_core_video_placement tl_core_presentation tl_core_actions
        tl_core_osd tl_core_open_url tl_core_password_presenter tl_core_settings_actions tl_preview_presentation
        tl_player_state tl_settings tl_settings_services tl_settings_form_helpers tl_posix_file_services
        tl_desktop_services tl_sdl_playback_inhibition tl_vlc_audio_output_queries tl_metal_playback
        tl_metal_preview tl_metal_host tl_scene_renderer tl_sdl_compat tl_sdl_compat_x11 tl_posix_hangup tl_shared_fmx_ui tl_host_window_helpers
        tl_host_window_behavior tl_host_adapters tl_host_list_panels tl_host_playback_services
        tl_host_playlist_files tl_posix_subtitle_host tl_subtitle_coordination tl_local_subtitles tl_subtitle_code_page
        tl_subtitle_platform)

add_executable(TolvaneX ${CMAKE_CURRENT_LIST_DIR}/main.cpp)
target_compile_options(TolvaneX PRIVATE ${TL_WARNINGS})
target_link_libraries(TolvaneX PRIVATE tl_app_root tl_sdl_compat_desktop)
set_target_properties(TolvaneX PROPERTIES
  RUNTIME_OUTPUT_DIRECTORY ${TL_APP_MACOS_DIR}
  BUILD_RPATH "\$ORIGIN/../Frameworks"
  INSTALL_RPATH "\$ORIGIN/../Frameworks")
# The plug-in folder's cache of what each plug-in offers. Without it the playback library
# loads every plug-in of the folder with its libraries (the whole codec library among them)
# to read that, and keeps them loaded while any instance lives: 7 MB resident with nothing
# open. A plug-in rebuilt after its entry is loaded as before until the cache is made again.
pkg_get_variable(TL_VLC_LIBDIR libvlc libdir)
find_program(TL_VLC_CACHE_GEN vlc-cache-gen HINTS ${TL_VLC_LIBDIR}/vlc REQUIRED)
add_custom_command(OUTPUT ${TL_APP_PLUGINS_DIR}/plugins.dat
  COMMAND ${TL_VLC_CACHE_GEN} ${TL_APP_PLUGINS_DIR}
  DEPENDS tolvane_cvpx_plugin tolvane_vt_avcodec_plugin tolvane_viz_tap_plugin
  COMMENT "Plug-in cache of the application folder"
  VERBATIM)
add_custom_target(tl_plugin_cache DEPENDS ${TL_APP_PLUGINS_DIR}/plugins.dat)
# The bundle is whole whenever the program is: plug-ins, their cache, assets and the library
# additions.
add_dependencies(TolvaneX tl_assets tolvane_cvpx_plugin tolvane_vt_avcodec_plugin tolvane_viz_tap_plugin
                 tl_plugin_cache)
