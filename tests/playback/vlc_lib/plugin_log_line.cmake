tl_add_test(tl_plugin_log_line_tests LABEL unit
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/plugin_log_line_test.cpp
  LINKS tl_plugin_log_line)
