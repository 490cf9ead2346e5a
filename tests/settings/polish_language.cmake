tl_add_test(tl_polish_language_tests LABEL unit
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/polish_language_test.cpp
  LINKS tl_polish_language)
