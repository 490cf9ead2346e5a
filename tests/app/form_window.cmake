# A form window drawn by the real renderer in a real window on a private X server.
tl_add_test(tl_app_form_window_gui_tests LABEL gui
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/form_window_gui_test.cpp
    ${CMAKE_SOURCE_DIR}/tests/host/shared_fmx_ui_fixture.cpp
  LINKS tl_app_root tl_asset_test_support)
