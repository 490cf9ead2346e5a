tl_add_test(tl_media_fingerprint_tests LABEL unit
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/media_fingerprint_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/mpeg_ps_text_prefix_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/matroska_nesting_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/avi_sound_test.cpp
  LINKS tl_media_fingerprint)
