# Media fingerprints: content identity of local files and the MPEG-PS text-header detector.
tl_add_library(tl_media_fingerprint
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/media_fingerprint.cpp
    ${CMAKE_CURRENT_LIST_DIR}/mpeg_ps_text_prefix.cpp
    ${CMAKE_CURRENT_LIST_DIR}/matroska_nesting.cpp
  LINKS tl_file_primitives)
