tl_add_test(tl_core_radio_tests LABEL integration
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/radio_controller_test.cpp
  LINKS tl_core_radio tl_http_get_bytes tl_file_primitives)
