tl_add_benchmark(tolvane_video_frame_converter_bench
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/video_frame_converter_bench.cpp
  LINKS tl_video_color)
