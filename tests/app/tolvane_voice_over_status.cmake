# The real program's voice-over tab and notices as the user sees them, against the loopback
# fake of the voice and link services.
tl_add_test(tl_tolvane_voice_over_status_gui_tests LABEL gui
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tolvane_voice_over_status_gui_test.cpp
  LINKS tl_tolvane_program_support tl_http_client)
add_dependencies(tl_tolvane_voice_over_status_gui_tests TolvaneX)
