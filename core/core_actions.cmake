# Form action routing of the main window's panels into effect lists. Pure.
tl_add_library(tl_core_actions
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/fmx_action_controller.cpp
  LINKS tl_core_playlist_panel tl_player_state tl_form)
