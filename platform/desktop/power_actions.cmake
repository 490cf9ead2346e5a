# The after-playback power actions through the external process runner.
tl_add_library(tl_power_actions
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/after_playback_power.cpp
  LINKS tl_process_runner tl_text_primitives)
