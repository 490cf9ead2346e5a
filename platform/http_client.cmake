# The one HTTP(S) client, on libcurl loaded at the first request, and the one way a request is built from a service's profile.
tl_add_library(tl_http_client
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/http_client.cpp
          ${CMAKE_CURRENT_LIST_DIR}/curl_library.cpp
          ${CMAKE_CURRENT_LIST_DIR}/http_request_builder.cpp
  LINKS tl_file_primitives ${CMAKE_DL_LIBS})
