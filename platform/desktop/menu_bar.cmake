# The native menu bar: its toolkit-free model and the bar (no view on X11).
tl_add_library(tl_menu_bar
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/menu_bar_model.cpp
    ${CMAKE_CURRENT_LIST_DIR}/mac_menu_bar.cpp
  LINKS tl_form)
