# The real program: its command line without a display, and whole starts under a private X
# server (labelled gui).
add_library(tl_tolvane_program_support STATIC ${CMAKE_CURRENT_LIST_DIR}/tolvane_program.cpp
  ${CMAKE_CURRENT_LIST_DIR}/form_probe.cpp ${CMAKE_CURRENT_LIST_DIR}/screen_text.cpp)
target_compile_options(tl_tolvane_program_support PRIVATE ${TL_WARNINGS})
target_link_libraries(tl_tolvane_program_support PUBLIC tl_test_support)

tl_add_test(tl_tolvane_command_line_tests LABEL integration
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tolvane_command_line_test.cpp
  LINKS tl_tolvane_program_support)
add_dependencies(tl_tolvane_command_line_tests TolvaneX)

tl_add_test(tl_tolvane_start_gui_tests LABEL gui
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tolvane_start_gui_test.cpp
  LINKS tl_tolvane_program_support)
add_dependencies(tl_tolvane_start_gui_tests TolvaneX)

tl_add_test(tl_tolvane_early_open_gui_tests LABEL gui
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tolvane_early_open_gui_test.cpp
  LINKS tl_tolvane_program_support tl_core_password)
add_dependencies(tl_tolvane_early_open_gui_tests TolvaneX)

tl_add_test(tl_tolvane_loop_gui_tests LABEL gui
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tolvane_loop_gui_test.cpp
  LINKS tl_tolvane_program_support)
add_dependencies(tl_tolvane_loop_gui_tests TolvaneX)

# The pointer under a window manager, at scale 1 and 2; controls placed by the main form's
# layout.
tl_add_test(tl_tolvane_pointer_gui_tests LABEL gui
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tolvane_pointer_gui_test.cpp
  LINKS tl_tolvane_program_support tl_asset_test_support)
add_dependencies(tl_tolvane_pointer_gui_tests TolvaneX)

# At display scale 2 on a small screen every window and control lies on the screen.
tl_add_test(tl_tolvane_screen_fit_gui_tests LABEL gui
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tolvane_screen_fit_gui_test.cpp
  LINKS tl_tolvane_program_support)
add_dependencies(tl_tolvane_screen_fit_gui_tests TolvaneX)

# The media keys as a headset sends them: Play only plays, Pause only pauses.
tl_add_test(tl_tolvane_media_keys_gui_tests LABEL gui
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tolvane_media_keys_gui_test.cpp
  LINKS tl_tolvane_program_support)
add_dependencies(tl_tolvane_media_keys_gui_tests TolvaneX)

tl_add_test(tl_tolvane_names_gui_tests LABEL gui
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tolvane_names_gui_test.cpp
  LINKS tl_tolvane_program_support)
add_dependencies(tl_tolvane_names_gui_tests TolvaneX)

# Pictures of hostile shapes and sizes: the window, the picture and the memory they take.
tl_add_test(tl_tolvane_aspect_gui_tests LABEL gui
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tolvane_aspect_gui_test.cpp
  LINKS tl_tolvane_program_support)
add_dependencies(tl_tolvane_aspect_gui_tests TolvaneX)
# An 8K picture: a few hundred megabytes, measured on a machine with time to spare.
tl_add_test(tl_tolvane_8k_gui_tests LABEL gui QUIET
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tolvane_8k_gui_test.cpp
  LINKS tl_tolvane_program_support)
add_dependencies(tl_tolvane_8k_gui_tests TolvaneX)

# The root in this process: driven pass by pass, and fed events only the window system sends
# from outside.
pkg_check_modules(tl_in_process_x11_PKG REQUIRED IMPORTED_TARGET x11)
tl_add_test(tl_tolvane_in_process_gui_tests LABEL gui
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/tolvane_in_process_gui_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/root_frame_pass_gui_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/root_seek_gui_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/root_subtitle_switch_gui_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/root_subtitle_line_ends_gui_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/pointer_grab.cpp
    ${CMAKE_SOURCE_DIR}/tests/support/x11_error.cpp
  LINKS tl_app_root PkgConfig::tl_in_process_x11_PKG tl_tolvane_program_support)
target_compile_definitions(tl_tolvane_in_process_gui_tests PRIVATE
  TL_APP_PLUGINS_DIR="${TL_APP_PLUGINS_DIR}" TL_APP_ASSETS_DIR="${TL_APP_ASSETS_DIR}")
add_dependencies(tl_tolvane_in_process_gui_tests TolvaneX)

# The command table against the keyboard map, the clicks and the menu's enabled list.
tl_add_test(tl_app_command_table_tests LABEL unit
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/command_table_test.cpp
  LINKS tl_app_root)
# Each row's carrier, and every media-menu row's effect over the real form user interface
# with a real player.
tl_add_test(tl_app_command_table_carriers_gui_tests LABEL gui
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/command_table_carriers_gui_test.cpp
    ${CMAKE_SOURCE_DIR}/tests/host/shared_fmx_ui_fixture.cpp
    ${CMAKE_SOURCE_DIR}/tests/host/sdl_media_menu_fixture.cpp
    ${CMAKE_SOURCE_DIR}/tests/playback/vlc_lib/vlc_lib_test_player.cpp
  LINKS tl_app_root tl_asset_test_support)

# What the program finds stored from earlier runs: the working playlist, names with line
# breaks, the settings folder, the remembered start-up media.
tl_add_test(tl_tolvane_stored_files_gui_tests LABEL gui
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tolvane_stored_files_gui_test.cpp
  LINKS tl_tolvane_program_support)
add_dependencies(tl_tolvane_stored_files_gui_tests TolvaneX)

# Failures told in the program's own words, in the interface language.
tl_add_test(tl_tolvane_failure_texts_gui_tests LABEL gui
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tolvane_failure_texts_gui_test.cpp
  LINKS tl_tolvane_program_support)
add_dependencies(tl_tolvane_failure_texts_gui_tests TolvaneX)

# Old Polish subtitle files drawn readable.
tl_add_test(tl_tolvane_subtitle_code_page_gui_tests LABEL gui
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tolvane_subtitle_code_page_gui_test.cpp
  LINKS tl_tolvane_program_support tl_text_primitives)
add_dependencies(tl_tolvane_subtitle_code_page_gui_tests TolvaneX)

# Subtitle files beside a film in every encoding and kind a user brings: each shown, or told.
tl_add_test(tl_tolvane_subtitle_kinds_gui_tests LABEL gui
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tolvane_subtitle_kinds_gui_test.cpp
  LINKS tl_tolvane_program_support tl_text_primitives)
add_dependencies(tl_tolvane_subtitle_kinds_gui_tests TolvaneX)

# An ASS script of extreme values beside a film or inside it: shown within the memory of an
# ordinary one.
tl_add_test(tl_tolvane_hostile_subtitles_gui_tests LABEL gui
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tolvane_hostile_subtitles_gui_test.cpp
  LINKS tl_tolvane_program_support)
add_dependencies(tl_tolvane_hostile_subtitles_gui_tests TolvaneX)

# A local video whose picture comes late or never: waited for, or told while the sound plays.
tl_add_test(tl_tolvane_decoder_check_gui_tests LABEL gui
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tolvane_decoder_check_gui_test.cpp
  LINKS tl_tolvane_program_support)
add_dependencies(tl_tolvane_decoder_check_gui_tests TolvaneX)
# Ten starts beside busy loops on every core: the machine to itself.
tl_add_test(tl_tolvane_busy_start_gui_tests LABEL gui QUIET
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tolvane_busy_start_gui_test.cpp
  LINKS tl_tolvane_program_support)
add_dependencies(tl_tolvane_busy_start_gui_tests TolvaneX)

# Media that show nothing of themselves (pictures no decoder gives, a reader spinning in place,
# streams that never answer, sound of which nothing plays): told, the window showing the media.
tl_add_test(tl_tolvane_nothing_shown_gui_tests LABEL gui
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tolvane_nothing_shown_gui_test.cpp
  LINKS tl_tolvane_program_support)
target_compile_definitions(tl_tolvane_nothing_shown_gui_tests PRIVATE
  TL_HELD_PROBE_PRELOAD="$<TARGET_FILE:tl_held_probe_preload>")
add_dependencies(tl_tolvane_nothing_shown_gui_tests TolvaneX tl_held_probe_preload)

# Media that are no media (playlists of other formats, a stream without segments): told.
tl_add_test(tl_tolvane_unplayable_gui_tests LABEL gui
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tolvane_unplayable_gui_test.cpp
  LINKS tl_tolvane_program_support)
add_dependencies(tl_tolvane_unplayable_gui_tests TolvaneX)

# Media the playback library chokes on: a Matroska block its reader would loop on, Speex in
# Ogg and Matroska, FLAC and Vorbis in AVI, WebVTT files with CR line ends or a cue of a
# megabyte beside a film.
tl_add_test(tl_tolvane_hostile_media_gui_tests LABEL gui
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tolvane_hostile_media_gui_test.cpp
  LINKS tl_tolvane_program_support)
add_dependencies(tl_tolvane_hostile_media_gui_tests TolvaneX)

# Matroska and WebM files built against the check that hides the blocks the library's reader
# would loop on: such blocks deep in block groups, millions of them, millions of clusters.
tl_add_test(tl_tolvane_hostile_matroska_gui_tests LABEL gui
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tolvane_hostile_matroska_gui_test.cpp
  LINKS tl_tolvane_program_support)
add_dependencies(tl_tolvane_hostile_matroska_gui_tests TolvaneX)

# The program ended from outside while a film plays: a hangup, a lost display; and under a
# window manager that never maps its window.
tl_add_test(tl_tolvane_session_end_gui_tests LABEL gui
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tolvane_session_end_gui_test.cpp
  LINKS tl_tolvane_program_support PkgConfig::tl_in_process_x11_PKG)
add_dependencies(tl_tolvane_session_end_gui_tests TolvaneX)

# A film named relatively at start, remembered by its whole name.
tl_add_test(tl_tolvane_relative_name_gui_tests LABEL gui
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tolvane_relative_name_gui_test.cpp
  LINKS tl_tolvane_program_support)
add_dependencies(tl_tolvane_relative_name_gui_tests TolvaneX)

# After a media that did not play: no after-playback action, nothing opened the user did not
# ask for, a broken row or file of the folder handing on to what follows.
tl_add_test(tl_tolvane_after_failure_gui_tests LABEL gui
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tolvane_after_failure_gui_test.cpp
  LINKS tl_tolvane_program_support)
add_dependencies(tl_tolvane_after_failure_gui_tests TolvaneX)

# A film on a disk that stops answering for every reader of it (the held-read preload): the
# window draws and answers, and a quit ends the program.
tl_add_test(tl_tolvane_slow_disk_gui_tests LABEL gui
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tolvane_slow_disk_gui_test.cpp
  LINKS tl_tolvane_program_support)
target_compile_definitions(tl_tolvane_slow_disk_gui_tests PRIVATE
  TL_HELD_PROBE_PRELOAD="$<TARGET_FILE:tl_held_probe_preload>")
add_dependencies(tl_tolvane_slow_disk_gui_tests TolvaneX tl_held_probe_preload)
