tl_add_test(tl_preview_worker_tests LABEL unit
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/preview_capture_rules_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/preview_worker_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/vlc_preview_player_driver_test.cpp
  LINKS tl_preview_worker)
tl_add_test(tl_preview_worker_integration_tests LABEL integration
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/preview_worker_playback_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/frame_number_clip.cpp
    ${CMAKE_SOURCE_DIR}/tests/playback/vlc_lib/vlc_lib_test_audio_output.cpp
  LINKS tl_preview_worker tl_pixel_buffer)
target_compile_definitions(tl_preview_worker_integration_tests PRIVATE TL_APP_PLUGINS_DIR="${TL_APP_PLUGINS_DIR}")
add_dependencies(tl_preview_worker_integration_tests tolvane_cvpx_plugin tolvane_vt_avcodec_plugin)
