# The radio catalogue loader and its bounded HTTP GET.
tl_add_library(tl_core_radio
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/http_get_bytes.cpp
    ${CMAKE_CURRENT_LIST_DIR}/radio_controller.cpp
  LINKS tl_core_playlists tl_http_client)
