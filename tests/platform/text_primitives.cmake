tl_add_test(tl_text_primitives_tests LABEL unit
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/utf8_codec_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/strict_utf8_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/wide_text_encoding_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/text_kind_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/locale_free_number_test.cpp
  LINKS tl_text_primitives)
