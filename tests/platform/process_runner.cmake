tl_add_test(tl_process_runner_tests LABEL unit
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/process_runner_test.cpp
  LINKS tl_process_runner)
