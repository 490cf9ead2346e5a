# The playback object with the platform's own audio output list (no test override): the
# machines tests run on have no sound server and no sound card.
tl_add_test(tl_audio_output_fallback_integration_tests LABEL integration
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/audio_output_fallback_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/video/video_frames.cpp
  LINKS tl_metal_playback)
target_compile_definitions(tl_audio_output_fallback_integration_tests PRIVATE
  TL_APP_PLUGINS_DIR="${TL_APP_PLUGINS_DIR}")
add_dependencies(tl_audio_output_fallback_integration_tests tolvane_cvpx_plugin tolvane_vt_avcodec_plugin
                 tolvane_viz_tap_plugin)
