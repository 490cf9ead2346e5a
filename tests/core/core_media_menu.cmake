tl_add_test(tl_core_menus_tests LABEL unit
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/popup_menu_model_test.cpp
  LINKS tl_core_menus tl_form)
