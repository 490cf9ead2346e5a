tl_add_test(tl_local_subtitles_media_tests LABEL integration
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/local_subtitles_media_test.cpp
  LINKS tl_local_subtitles tl_player_state)
