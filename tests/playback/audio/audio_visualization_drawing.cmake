tl_add_test(tl_audio_visualization_drawing_tests LABEL unit
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/triangle_rasterizer_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/cairo_triangle_mesh_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/audio_visualization_renderer_test.cpp
  LINKS tl_audio_visualization_drawing)

tl_add_test(tl_audio_visualization_drawing_integration_tests LABEL integration
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/audio_visualization_rendering_test.cpp
  LINKS tl_audio_visualization_drawing)
