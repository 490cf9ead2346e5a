# The Napisy24 client: the link service, the download and the upload with its IMDb look-up.
tl_add_library(tl_napisy24_text
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/napisy24_text.cpp
  LINKS tl_text_primitives)
tl_add_library(tl_napisy24_client
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/napisy24_client.cpp
  LINKS tl_napisy24_text tl_service_forms tl_service_addresses tl_service_job tl_subtitle_archive
        tl_subtitle_naming tl_worker_queue tl_media_fingerprint tl_subtitle_platform)
