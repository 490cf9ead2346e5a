tl_add_test(tl_core_shared_tests LABEL unit
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/small_shared_functions_test.cpp
  LINKS tl_core_shared)
