tl_add_test(tl_viz_tap_tests LABEL integration
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/viz_tap_test.cpp
  LINKS tl_viz_tap tl_vlc_test_player tl_pixel_buffer)
