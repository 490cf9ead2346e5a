tl_add_test(tl_subtitle_coordination_tests LABEL unit
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/subtitle_coordination_test.cpp
  LINKS tl_subtitle_coordination)
