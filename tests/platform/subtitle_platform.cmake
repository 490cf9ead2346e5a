tl_add_test(tl_subtitle_platform_tests LABEL unit
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/posix_subtitle_platform_test.cpp
  LINKS tl_subtitle_platform)
