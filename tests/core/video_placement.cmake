tl_add_test(tl_core_video_placement_tests LABEL unit
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/video_placement_test.cpp
  LINKS tl_core_video_placement)
