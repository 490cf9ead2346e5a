tl_add_test(tl_lector_host_tests LABEL unit
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/sdl_lector_host_test.cpp
  LINKS tl_lector_host)
tl_add_test(tl_lector_narrator_tests LABEL integration
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/lector_narrator_test.cpp
    ${CMAKE_SOURCE_DIR}/tests/playback/vlc_lib/vlc_lib_test_audio_output.cpp
    ${CMAKE_SOURCE_DIR}/tests/playback/vlc_lib/vlc_lib_test_player.cpp
  LINKS tl_lector_host)
tl_add_test(tl_lector_question_gui_tests LABEL gui
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/lector_question_gui_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/shared_fmx_ui_fixture.cpp
  LINKS tl_lector_question_box tl_asset_test_support)
tl_add_test(tl_lector_presenter_flow_tests LABEL integration
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/lector_presenter_flow_test.cpp
    ${CMAKE_SOURCE_DIR}/tests/playback/vlc_lib/vlc_lib_test_audio_output.cpp
    ${CMAKE_SOURCE_DIR}/tests/playback/vlc_lib/vlc_lib_test_player.cpp
  LINKS tl_lector_host tl_asset_test_support)
