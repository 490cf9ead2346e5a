# The media menu host over the real form user interface on a private X server: without a
# player, and with a real player on a generated clip.
tl_add_test(tl_host_media_menu_gui_tests LABEL gui
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/shared_fmx_ui_fixture.cpp
    ${CMAKE_CURRENT_LIST_DIR}/sdl_media_menu_fixture.cpp
    ${CMAKE_CURRENT_LIST_DIR}/sdl_media_menu_gui_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/sdl_media_menu_player_gui_test.cpp
    ${CMAKE_SOURCE_DIR}/tests/playback/vlc_lib/vlc_lib_test_player.cpp
    ${CMAKE_SOURCE_DIR}/tests/playback/vlc_lib/vlc_lib_test_audio_output.cpp
  LINKS tl_host_media_menu tl_lector_presenter tl_asset_test_support)
