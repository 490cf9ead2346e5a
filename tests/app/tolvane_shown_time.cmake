# The time the real program shows for what it plays, and its timeline preview, read from its
# probe under a private X server.
tl_add_test(tl_tolvane_shown_time_gui_tests LABEL gui
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tolvane_shown_time_gui_test.cpp
  LINKS tl_tolvane_program_support)
add_dependencies(tl_tolvane_shown_time_gui_tests TolvaneX)
