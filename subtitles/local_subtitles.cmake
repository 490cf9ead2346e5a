# The subtitle files beside a local media file, over the Linux file system.
tl_add_library(tl_local_subtitles
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/local_subtitle_scan.cpp
    ${CMAKE_CURRENT_LIST_DIR}/posix_local_subtitle_services.cpp
  LINKS tl_file_primitives tl_text_primitives)
