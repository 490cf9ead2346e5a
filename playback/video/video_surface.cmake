# Video frames as images: the import of our pixel buffers, the video shaders and their
# drawing on Cairo.
tl_add_library(tl_video_surface
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/video_shader.cpp
    ${CMAKE_CURRENT_LIST_DIR}/cairo_video_renderer.cpp
    ${CMAKE_CURRENT_LIST_DIR}/metal_video_surface.cpp
    ${CMAKE_CURRENT_LIST_DIR}/display_aspect.cpp
  LINKS tl_video_color tl_pixel_buffer
  PKG cairo)
