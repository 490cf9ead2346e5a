tl_add_test(tl_cvpx_output_tests LABEL unit
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/cvpx_output_units_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/bounded_picture_pool_test.cpp
  LINKS tl_cvpx_output tl_vlc_plugin_support tl_pixel_buffer)
target_compile_definitions(tl_cvpx_output_tests PRIVATE MODULE_STRING="tolvane_tests")
tl_add_test(tl_cvpx_output_integration_tests LABEL integration
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/cvpx_output_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/frame_recorder.cpp
  LINKS tl_vlc_test_player tl_pixel_buffer)
