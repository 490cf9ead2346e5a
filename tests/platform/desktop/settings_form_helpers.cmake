tl_add_test(tl_settings_form_helpers_tests LABEL unit
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/settings_form_helpers_test.cpp
  LINKS tl_settings_form_helpers)
tl_add_test(tl_application_icon_tests LABEL gui
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/application_icon_test.cpp
  LINKS tl_settings_form_helpers)
