tl_add_benchmark(tolvane_audio_visualization_bench
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/audio_visualization_bench.cpp
  LINKS tl_audio_visualization_drawing)
