# The playback object on real players: our plug-ins from the application folder, the
# dummy audio output (no sound hardware).
tl_add_test(tl_metal_playback_integration_tests LABEL integration
  SOURCES
    ${CMAKE_SOURCE_DIR}/tests/playback/vlc_lib/vlc_lib_test_audio_output.cpp
    ${CMAKE_SOURCE_DIR}/tests/playback/video/video_frames.cpp
    ${CMAKE_CURRENT_LIST_DIR}/metal_playback_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/frame_number_clip.cpp
  LINKS tl_metal_playback tl_core_video_placement)
target_compile_definitions(tl_metal_playback_integration_tests PRIVATE
  TL_APP_PLUGINS_DIR="${TL_APP_PLUGINS_DIR}")
add_dependencies(tl_metal_playback_integration_tests tolvane_cvpx_plugin tolvane_vt_avcodec_plugin
                 tolvane_viz_tap_plugin)
