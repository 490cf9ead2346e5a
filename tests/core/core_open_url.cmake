tl_add_test(tl_core_open_url_tests LABEL unit
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/open_url_controller_test.cpp
  LINKS tl_core_open_url)
