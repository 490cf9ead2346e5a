# The whole program as a user meets it: the real TolvaneX under a private X server with a
# window manager, driven by xdotool through its scenarios on the README's sample clip.
tl_add_test(tl_e2e_scenarios_gui_tests LABEL gui
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/e2e_session.cpp
    ${CMAKE_CURRENT_LIST_DIR}/scenarios_gui_test.cpp
  LINKS tl_tolvane_program_support)
add_dependencies(tl_e2e_scenarios_gui_tests TolvaneX)
