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

# Pictures of the form UI drawn by the real renderer into real windows, read back from the
# screen into form-ui-screens/ of the build tree, and xdotool's click.
if(TARGET tl_scene_renderer AND TARGET tl_artwork)
  tl_add_test(tl_shared_fmx_ui_screen_tests LABEL gui
    SOURCES
      ${CMAKE_CURRENT_LIST_DIR}/shared_fmx_ui_screens_test.cpp
      ${CMAKE_CURRENT_LIST_DIR}/shared_fmx_ui_fixture.cpp
      ${CMAKE_SOURCE_DIR}/tests/assets/form_painter.cpp
    LINKS tl_shared_fmx_ui tl_asset_test_support tl_scene_renderer tl_artwork tl_metal_host)
endif()
