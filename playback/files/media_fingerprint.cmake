# Media fingerprints: content identity of local files, the MPEG-PS text-header detector and the
# header checks that decide how the library opens a local file.
tl_add_library(tl_media_fingerprint
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/media_fingerprint.cpp
    ${CMAKE_CURRENT_LIST_DIR}/mpeg_ps_text_prefix.cpp
    ${CMAKE_CURRENT_LIST_DIR}/matroska_nesting.cpp
    ${CMAKE_CURRENT_LIST_DIR}/avi_sound.cpp
    ${CMAKE_CURRENT_LIST_DIR}/file_bytes.cpp
    ${CMAKE_CURRENT_LIST_DIR}/iso_media_cut.cpp
  LINKS tl_file_primitives)
