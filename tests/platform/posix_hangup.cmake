tl_add_test(tl_posix_hangup_tests LABEL unit
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/posix_hangup_test.cpp
  LINKS tl_posix_hangup)
