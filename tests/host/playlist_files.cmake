tl_add_test(tl_host_playlist_files_tests LABEL integration
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/filesystem_playlist_services_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/filesystem_radio_services_test.cpp
  LINKS tl_host_playlist_files)
