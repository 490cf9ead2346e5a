tl_add_test(tl_video_placement_tests LABEL unit
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/video_composition_test.cpp
  LINKS tl_video_placement tl_plugin_log_line)
