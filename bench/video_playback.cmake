# The real program on screen beside VLC's own player and mpv, the video demo as the
# breakdown (see the source for the goals). Minutes long: run by hand or by the bench target.
find_package(X11 REQUIRED)
tl_add_benchmark(tolvane_video_playback_bench OWN_MAIN
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/video_playback_bench.cpp
    ${CMAKE_CURRENT_LIST_DIR}/player_process.cpp
    ${CMAKE_CURRENT_LIST_DIR}/screen_frame_watcher.cpp
  LINKS X11::X11 tl_tolvane_program_support)
add_dependencies(tolvane_video_playback_bench tolvane-video-demo TolvaneX)
