# The one HTTP(S) client, on libcurl.
tl_add_library(tl_http_client
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/http_client.cpp
  LINKS tl_file_primitives
  PKG libcurl)
