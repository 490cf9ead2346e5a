tl_add_test(tl_core_osd_tests LABEL unit
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/osd_controller_test.cpp
  LINKS tl_core_osd)
