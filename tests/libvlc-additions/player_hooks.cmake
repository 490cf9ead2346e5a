tl_add_test(tl_player_hooks_tests LABEL integration
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/player_hooks_test.cpp
  LINKS tl_vlc_test_player tl_pixel_buffer)
