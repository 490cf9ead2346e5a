# The settings form's link buttons and the UI language list. Pure.
tl_add_library(tl_core_settings_actions
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/settings_action_controller.cpp
  LINKS tl_form)
