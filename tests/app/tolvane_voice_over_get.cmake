# The real program's voice-over get button, its question and the voice it brings, against
# the loopback fake.
tl_add_test(tl_tolvane_voice_over_get_gui_tests LABEL gui
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tolvane_voice_over_get_gui_test.cpp
  LINKS tl_tolvane_program_support tl_http_client)
add_dependencies(tl_tolvane_voice_over_get_gui_tests TolvaneX)
