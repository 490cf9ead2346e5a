# Our video path on screen beside mpv and VLC's own player (see the source for the goals).
tl_add_benchmark(tolvane_video_playback_bench OWN_MAIN
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/video_playback_bench.cpp)
add_dependencies(tolvane_video_playback_bench tolvane-video-demo)
