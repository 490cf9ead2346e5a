tl_add_test(tl_napisy24_text_tests LABEL unit
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/napisy24_text_test.cpp
  LINKS tl_napisy24_text)

tl_add_test(tl_napisy24_client_tests LABEL integration
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/napisy24_client_test.cpp
  LINKS tl_napisy24_client tl_subtitle_archive_fixtures tl_subtitle_platform)
