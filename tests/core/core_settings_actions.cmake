tl_add_test(tl_core_settings_actions_tests LABEL unit
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/settings_action_controller_test.cpp
  LINKS tl_core_settings_actions)
