# The SDL host's free helpers: scales, start-up size, form placement and the key map.
tl_add_test(tl_host_window_helpers_tests LABEL unit
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/window_helpers_test.cpp
  LINKS tl_host_window_helpers)
tl_add_test(tl_host_window_placement_gui_tests LABEL gui
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/window_placement_gui_test.cpp
  LINKS tl_host_window_helpers)
