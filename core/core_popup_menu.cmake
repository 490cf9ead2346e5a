# The self-drawn popup menus: layers of row scenes and their input.
tl_add_library(tl_core_popup_menu
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/popup_menu_controller.cpp
  LINKS tl_form)
