tl_add_test(tl_napiprojekt_client_tests LABEL integration
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/napiprojekt_client_test.cpp
  LINKS tl_napiprojekt_client tl_subtitle_archive_fixtures tl_subtitle_platform)

tl_add_test(tl_subtitle_naming_tests LABEL unit
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/save_subtitle_beside_media_test.cpp
  LINKS tl_subtitle_naming tl_subtitle_archive_fixtures tl_subtitle_platform)
