# The form user interface: its pure input pieces, then the whole of it over the committed forms
# in real SDL windows on a private X server.
tl_add_test(tl_shared_fmx_ui_tests LABEL unit
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/fmx_input_keys_test.cpp
  LINKS tl_shared_fmx_ui tl_asset_test_support)

tl_add_test(tl_shared_fmx_ui_gui_tests LABEL gui
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/shared_fmx_ui_fixture.cpp
    ${CMAKE_CURRENT_LIST_DIR}/shared_fmx_ui_test.cpp
  LINKS tl_shared_fmx_ui tl_asset_test_support)
