tl_add_test(tl_local_subtitles_tests LABEL unit
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/local_subtitle_scan_test.cpp
  LINKS tl_local_subtitles)
