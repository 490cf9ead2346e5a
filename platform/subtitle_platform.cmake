# The subtitle platform services: HTTP, text, language, bounded reads and exclusive storing.
tl_add_library(tl_subtitle_platform
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/posix_subtitle_platform.cpp
    ${CMAKE_CURRENT_LIST_DIR}/locale_transcoding.cpp
    ${CMAKE_CURRENT_LIST_DIR}/strict_base64.cpp
  LINKS tl_settings_services tl_http_client tl_file_primitives)
