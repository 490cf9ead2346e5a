tl_add_test(tl_menu_bar_tests LABEL unit
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/mac_menu_bar_test.cpp
  LINKS tl_menu_bar)
