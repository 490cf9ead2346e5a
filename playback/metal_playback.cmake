# Placement of the video and its subtitles, and the log lines the playback object reads:
# pure, tested without the playback library.
tl_add_library(tl_video_placement
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/video_composition.cpp
    ${CMAKE_CURRENT_LIST_DIR}/playback_log_scan.cpp)

# The playback object: one media on its own player, its frames and overlays drawn, its
# snapshots written as JPEG.
tl_add_library(tl_metal_playback
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/metal_playback.cpp
    ${CMAKE_CURRENT_LIST_DIR}/jpeg_file_writer.cpp
  LINKS tl_video_placement tl_video_surface tl_gpu_backend tl_vlc_lib tl_vlc_audio_visualization
        tl_audio_visualization_drawing tl_player_state tl_core_geometry tl_core_presentation
        tl_file_primitives tolvane_vlc
  PKG libvlc libjpeg cairo)
