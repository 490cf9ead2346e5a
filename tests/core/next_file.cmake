tl_add_test(tl_core_next_file_tests LABEL unit
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/next_file_controller_test.cpp
  LINKS tl_core_next_file tl_file_primitives)
