tl_add_test(tl_wide_path_tests LABEL unit
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/wide_path_test.cpp
  LINKS tl_wide_path)
