tl_add_test(tl_app_current_media_tests LABEL unit
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/current_media_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/end_of_media_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/media_ending_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/media_show_watch_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/next_file_lookout_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/sound_show_watch_test.cpp
  LINKS tl_app_current_media)
