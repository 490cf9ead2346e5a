# The subtitle archive reader (ZIP through libzip, raw deflate through zlib).
tl_add_library(tl_subtitle_archive
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/subtitle_archive.cpp
    ${CMAKE_CURRENT_LIST_DIR}/subtitle_text_probe.cpp
  LINKS tl_text_primitives
  PKG libzip zlib)
