tl_add_test(tl_lector_platform_tests LABEL unit
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/lector_platform_test.cpp
  LINKS tl_lector_platform)
