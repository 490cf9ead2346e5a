# The video layer's painting: the picture placed as the player's state says, its subtitle
# overlays, or the audio visualization in its place.
tl_add_library(tl_cairo_video_painter
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/cairo_video_painter.cpp
  LINKS tl_video_placement tl_video_surface tl_gpu_backend tl_audio_visualization_drawing
  PKG cairo)
