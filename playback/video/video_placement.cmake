# Placement of the video and its subtitles: pure, tested without the playback library.
tl_add_library(tl_video_placement
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/video_composition.cpp)

# Snapshots as JPEG files.
tl_add_library(tl_jpeg_file_writer
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/jpeg_file_writer.cpp
  PKG libjpeg)
