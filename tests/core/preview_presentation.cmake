tl_add_test(tl_preview_presentation_tests LABEL unit
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/preview_presentation_test.cpp
  LINKS tl_preview_presentation)
