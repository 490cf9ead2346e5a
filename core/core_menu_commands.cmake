# Menu command identifiers and the state and audio commands. Pure.
tl_add_library(tl_core_menu_commands
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/menu_command_controller.cpp
  LINKS tl_player_state)
