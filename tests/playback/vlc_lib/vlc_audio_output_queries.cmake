tl_add_test(tl_vlc_audio_output_queries_tests LABEL integration
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/vlc_audio_output_queries_test.cpp
  LINKS tl_vlc_audio_output_queries)
