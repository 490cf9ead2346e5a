# The plain, bounded HTTP GET behind the radio catalogue's downloads.
tl_add_library(tl_http_get_bytes
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/http_get_bytes.cpp
  LINKS tl_http_client)
