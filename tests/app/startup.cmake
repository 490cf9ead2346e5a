tl_add_test(tl_app_startup_tests LABEL unit
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/command_line_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/bundle_folders_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/root_text_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/last_word_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/startup_media_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/stored_startup_media_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/keyboard_map_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/buffering_notice_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/drag_double_click_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/redraw_gate_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/pass_pacing_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/steady_aspect_test.cpp
  LINKS tl_app_startup)

tl_add_test(tl_app_test_probe_tests LABEL unit
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_probe_test.cpp
  LINKS tl_app_test_probe)

tl_add_test(tl_app_early_open_tests LABEL unit
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/early_open_test.cpp
  LINKS tl_app_root tl_test_support)

tl_add_test(tl_app_cue_redraw_tests LABEL unit
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/cue_redraw_test.cpp
  LINKS tl_app_subtitle_size)
