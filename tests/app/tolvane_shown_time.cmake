# The time the real program shows for what it plays, and its timeline preview, read from its
# probe under a private X server; the film's reads held where a test says (LD_PRELOAD).
tl_add_test(tl_tolvane_shown_time_gui_tests LABEL gui
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tolvane_shown_time_gui_test.cpp
  LINKS tl_tolvane_program_support)
target_compile_definitions(tl_tolvane_shown_time_gui_tests PRIVATE
  TL_HELD_PROBE_PRELOAD="$<TARGET_FILE:tl_held_probe_preload>")
add_dependencies(tl_tolvane_shown_time_gui_tests TolvaneX tl_held_probe_preload)
