tl_add_benchmark(tolvane_playback_plugins_bench OWN_MAIN
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/playback_plugins_bench.cpp
  LINKS tl_vlc_test_player tl_pixel_buffer)
