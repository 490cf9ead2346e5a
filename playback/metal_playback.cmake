# The playback object: one media on its own player, its frames and overlays drawn, its
# snapshots written as JPEG.
tl_add_library(tl_metal_playback
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/metal_playback.cpp
  LINKS tl_cairo_video_painter tl_jpeg_file_writer tl_plugin_log_line tl_video_surface tl_gpu_backend
        tl_vlc_lib tl_vlc_audio_visualization tl_audio_visualization_drawing)
