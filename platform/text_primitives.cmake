# The text conversions every layer shares: the UTF-8 codec (and its strict pair for paths
# and system texts) and locale-free numbers.
tl_add_library(tl_text_primitives
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/utf8_codec.cpp
    ${CMAKE_CURRENT_LIST_DIR}/strict_utf8.cpp
    ${CMAKE_CURRENT_LIST_DIR}/wide_text_encoding.cpp
    ${CMAKE_CURRENT_LIST_DIR}/text_kind.cpp
    ${CMAKE_CURRENT_LIST_DIR}/locale_free_number.cpp)
