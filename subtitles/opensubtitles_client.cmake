# The OpenSubtitles XML-RPC text (written and read by hand) and the search and download jobs.
tl_add_library(tl_opensubtitles_xmlrpc
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/opensubtitles_xmlrpc.cpp
  LINKS tl_text_primitives)
tl_add_library(tl_opensubtitles_client
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/opensubtitles_client.cpp
  LINKS tl_opensubtitles_xmlrpc tl_service_addresses tl_service_job tl_subtitle_archive tl_worker_queue
        tl_media_fingerprint tl_subtitle_platform)
