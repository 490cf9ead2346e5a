tl_add_benchmark(tolvane_preview_bench
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/preview_bench.cpp
    ${CMAKE_SOURCE_DIR}/tests/playback/frame_number_clip.cpp
    ${CMAKE_SOURCE_DIR}/tests/playback/vlc_lib/vlc_lib_test_audio_output.cpp
  LINKS tl_metal_preview)
target_compile_definitions(tolvane_preview_bench PRIVATE TL_APP_PLUGINS_DIR="${TL_APP_PLUGINS_DIR}")
add_dependencies(tolvane_preview_bench tolvane_cvpx_plugin tolvane_vt_avcodec_plugin)
