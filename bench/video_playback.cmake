# Our video path on screen beside VLC's own player and mpv (see the source for the goals).
find_package(X11 REQUIRED)
tl_add_benchmark(tolvane_video_playback_bench OWN_MAIN
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/video_playback_bench.cpp
    ${CMAKE_CURRENT_LIST_DIR}/screen_frame_watcher.cpp
  LINKS X11::X11)
add_dependencies(tolvane_video_playback_bench tolvane-video-demo)
