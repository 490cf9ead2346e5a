tl_add_test(tl_metal_preview_tests LABEL unit
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/preview_output_test.cpp
  LINKS tl_metal_preview)
tl_add_test(tl_metal_preview_integration_tests LABEL integration
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/metal_preview_playback_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/frame_number_clip.cpp
    ${CMAKE_SOURCE_DIR}/tests/playback/vlc_lib/vlc_lib_test_audio_output.cpp
  LINKS tl_metal_preview)
target_compile_definitions(tl_metal_preview_integration_tests PRIVATE TL_APP_PLUGINS_DIR="${TL_APP_PLUGINS_DIR}")
add_dependencies(tl_metal_preview_integration_tests tolvane_cvpx_plugin tolvane_vt_avcodec_plugin)
