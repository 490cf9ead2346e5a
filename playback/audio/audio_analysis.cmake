# Loudness meter, narrator volume, the visualization analyzer and its scene: portable,
# no outside library.
tl_add_library(tl_audio_analysis
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/pcm_level_meter.cpp
    ${CMAKE_CURRENT_LIST_DIR}/narrator_volume.cpp
    ${CMAKE_CURRENT_LIST_DIR}/audio_visualization_transform.cpp
    ${CMAKE_CURRENT_LIST_DIR}/audio_visualization_analyzer.cpp
    ${CMAKE_CURRENT_LIST_DIR}/audio_visualization_painter.cpp
    ${CMAKE_CURRENT_LIST_DIR}/audio_visualization_scene.cpp)
