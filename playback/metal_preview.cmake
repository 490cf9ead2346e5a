# The timeline hover preview: its own playback instance, the output that keeps the preview
# player's frames, the worker, and the thumbnail's import and drawing.
tl_add_library(tl_metal_preview
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/preview_output.cpp
    ${CMAKE_CURRENT_LIST_DIR}/metal_preview.cpp
  LINKS tl_preview_worker tl_video_surface tl_gpu_backend tl_plugin_log_line tl_vlc_lib tl_pixel_buffer)
