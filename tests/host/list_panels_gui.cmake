tl_add_test(tl_host_list_panels_gui_tests LABEL gui
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/shared_fmx_ui_fixture.cpp
    ${CMAKE_CURRENT_LIST_DIR}/list_panels_gui_test.cpp
  LINKS tl_host_list_panels tl_asset_test_support tl_posix_file_services tl_host_test_fakes)
