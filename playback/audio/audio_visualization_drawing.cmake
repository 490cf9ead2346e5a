# The visualization scene drawn on Cairo through a triangle rasteriser of our own.
tl_add_library(tl_audio_visualization_drawing
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/triangle_rasterizer.cpp
    ${CMAKE_CURRENT_LIST_DIR}/cairo_triangle_mesh.cpp
    ${CMAKE_CURRENT_LIST_DIR}/audio_visualization_renderer.cpp
  LINKS tl_audio_analysis
  PKG cairo)
