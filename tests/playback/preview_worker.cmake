tl_add_test(tl_preview_worker_tests LABEL unit
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/preview_capture_rules_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/preview_worker_test.cpp
  LINKS tl_preview_worker)
