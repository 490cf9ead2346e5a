# The adapters the core calls back into.
tl_add_test(tl_host_adapters_tests LABEL unit
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/host_adapters_test.cpp
  LINKS tl_host_adapters)
tl_add_test(tl_host_forms_gui_tests LABEL gui
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/shared_fmx_ui_fixture.cpp
    ${CMAKE_CURRENT_LIST_DIR}/host_forms_gui_test.cpp
  LINKS tl_host_adapters tl_host_window_helpers tl_asset_test_support tl_settings_services)
