# The subtitle archive reader (ZIP through libzip loaded at the first archive, raw deflate through
# zlib).
tl_add_library(tl_subtitle_archive
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/subtitle_archive.cpp
    ${CMAKE_CURRENT_LIST_DIR}/subtitle_text_probe.cpp
    ${CMAKE_CURRENT_LIST_DIR}/zip_library.cpp
  LINKS tl_text_primitives ${CMAKE_DL_LIBS}
  PKG zlib)
