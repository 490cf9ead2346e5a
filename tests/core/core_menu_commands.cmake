tl_add_test(tl_core_menu_commands_tests LABEL unit
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/menu_command_controller_test.cpp
  LINKS tl_core_menu_commands)
