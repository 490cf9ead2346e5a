tl_add_test(tl_vlc_lib_tests LABEL unit
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/vlc_lib_rules_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/vlc_lib_null_handles_test.cpp
  LINKS tl_vlc_lib)
