tl_add_test(tl_core_language_tests LABEL unit
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/polish_language_test.cpp
  LINKS tl_core_language)
