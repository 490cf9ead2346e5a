# tolvane-video-demo: a window that plays one media file through the playback object and
# the window host (build tree root, beside the application folder whose plug-ins it uses).
# A development tool, not a layer: it fills a player state as the player's loop would.
add_executable(tolvane-video-demo
  ${CMAKE_CURRENT_LIST_DIR}/video_demo_main.cpp
  ${CMAKE_CURRENT_LIST_DIR}/video_demo_audio_output.cpp)
target_compile_options(tolvane-video-demo PRIVATE ${TL_WARNINGS})
target_link_libraries(tolvane-video-demo PRIVATE tl_metal_playback tl_metal_host tl_core_video_placement
                      tl_player_state tl_core_geometry tl_file_primitives)
set_target_properties(tolvane-video-demo PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
add_dependencies(tolvane-video-demo tolvane_cvpx_plugin tolvane_vt_avcodec_plugin tolvane_viz_tap_plugin)
