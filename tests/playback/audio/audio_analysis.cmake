tl_add_test(tl_audio_analysis_tests LABEL unit
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/pcm_level_meter_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/narrator_volume_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/audio_visualization_transform_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/audio_visualization_analyzer_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/audio_visualization_painter_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/audio_visualization_scene_test.cpp
  LINKS tl_audio_analysis)
