tl_add_test(tl_posix_subtitle_host_tests LABEL unit
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/posix_subtitle_host_test.cpp
  LINKS tl_posix_subtitle_host)
