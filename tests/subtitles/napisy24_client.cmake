tl_add_test(tl_napisy24_text_tests LABEL unit
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/napisy24_text_test.cpp
  LINKS tl_napisy24_text)
