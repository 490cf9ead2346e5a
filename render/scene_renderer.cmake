# The drawing target on Cairo image surfaces (frames in memory that the window host presents).
tl_add_library(tl_gpu_backend
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/gpu_context.cpp
    ${CMAKE_CURRENT_LIST_DIR}/cairo_metal_backend.cpp
  PKG cairo)

# The form scene renderer and the form runtime's host services: image decoding, text
# services, style atlas and the painting of every control kind.
tl_add_library(tl_scene_renderer
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/cairo_canvas.cpp
    ${CMAKE_CURRENT_LIST_DIR}/image_decoder.cpp
    ${CMAKE_CURRENT_LIST_DIR}/png_image_decoder.cpp
    ${CMAKE_CURRENT_LIST_DIR}/jpeg_image_decoder.cpp
    ${CMAKE_CURRENT_LIST_DIR}/shared_fmx_renderer.cpp
    ${CMAKE_CURRENT_LIST_DIR}/fmx_text_services.cpp
    ${CMAKE_CURRENT_LIST_DIR}/style_atlas.cpp
    ${CMAKE_CURRENT_LIST_DIR}/style_atlas_painting.cpp
    ${CMAKE_CURRENT_LIST_DIR}/drawing_cache.cpp
    ${CMAKE_CURRENT_LIST_DIR}/layer_cache.cpp
    ${CMAKE_CURRENT_LIST_DIR}/control_painting.cpp
    ${CMAKE_CURRENT_LIST_DIR}/input_control_painting.cpp
    ${CMAKE_CURRENT_LIST_DIR}/string_grid_painting.cpp
  LINKS tl_gpu_backend tl_text_engine tl_form
  PKG cairo libpng libjpeg)
