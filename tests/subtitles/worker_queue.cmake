tl_add_test(tl_worker_queue_tests LABEL unit
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/worker_queue_test.cpp
  LINKS tl_worker_queue)
