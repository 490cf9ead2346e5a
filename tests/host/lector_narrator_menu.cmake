tl_add_test(tl_lector_narrator_menu_tests LABEL integration
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/lector_narrator_menu_test.cpp
    ${CMAKE_SOURCE_DIR}/tests/playback/vlc_lib/vlc_lib_test_audio_output.cpp
    ${CMAKE_SOURCE_DIR}/tests/playback/vlc_lib/vlc_lib_test_player.cpp
  LINKS tl_lector_host)
