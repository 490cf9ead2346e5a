tl_add_test(tl_subtitle_code_page_tests LABEL unit
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/subtitle_code_page_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/subtitle_line_lengths_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/subtitles_beside_media_test.cpp
  LINKS tl_subtitle_code_page)
