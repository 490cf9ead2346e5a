# The main window's behaviour: the hit-test and size rules and its own moves, then the whole
# of it over the form user interface on a private X server.
tl_add_test(tl_host_window_hit_test_tests LABEL unit
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/window_hit_test_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/window_move_test.cpp
  LINKS tl_host_window_behavior)
tl_add_test(tl_host_window_behavior_gui_tests LABEL gui
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/shared_fmx_ui_fixture.cpp
    ${CMAKE_CURRENT_LIST_DIR}/sdl_window_behavior_gui_test.cpp
  LINKS tl_host_window_behavior tl_asset_test_support)
