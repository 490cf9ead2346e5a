# The real program's form windows, password dialog and language question under a private X
# server with a window manager.
tl_add_test(tl_tolvane_dialogs_gui_tests LABEL gui
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tolvane_dialogs_gui_test.cpp
  LINKS tl_tolvane_program_support)
add_dependencies(tl_tolvane_dialogs_gui_tests TolvaneX)
