tl_add_test(tl_core_popup_menu_tests LABEL unit
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/popup_menu_controller_test.cpp
  LINKS tl_core_popup_menu tl_form_test_support)
