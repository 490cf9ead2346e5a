tl_add_test(tl_opensubtitles_xmlrpc_tests LABEL unit
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/opensubtitles_xmlrpc_test.cpp
  LINKS tl_opensubtitles_xmlrpc tl_subtitle_platform)

tl_add_test(tl_opensubtitles_service_tests LABEL integration
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/opensubtitles_client_test.cpp
  LINKS tl_opensubtitles_client tl_subtitle_naming tl_subtitle_archive_fixtures tl_subtitle_platform)
