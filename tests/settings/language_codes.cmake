tl_add_test(tl_language_codes_tests LABEL unit
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/language_codes_test.cpp
  LINKS tl_language_codes tl_text_primitives)
