tl_add_test(tl_video_surface_tests LABEL unit
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/video_frames.cpp
    ${CMAKE_CURRENT_LIST_DIR}/metal_video_surface_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/cairo_video_renderer_test.cpp
  LINKS tl_video_surface tl_gpu_backend)
