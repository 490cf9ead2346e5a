# The Napisy24 service's entry points; a stand-in until the client is written.
tl_add_library(tl_napisy24_client
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/napisy24_client_standin.cpp
  LINKS tl_worker_queue tl_subtitle_platform)
