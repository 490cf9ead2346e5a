tl_add_test(tl_cairo_video_painter_tests LABEL unit
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/video_frames.cpp
    ${CMAKE_CURRENT_LIST_DIR}/cairo_video_painter_test.cpp
  LINKS tl_cairo_video_painter tl_gpu_backend)
