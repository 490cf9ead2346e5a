# Strict text conversion and the file, path and MD5 primitives the whole program uses.
tl_add_library(tl_file_primitives
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/strict_utf8.cpp
    ${CMAKE_CURRENT_LIST_DIR}/strict_path.cpp
    ${CMAKE_CURRENT_LIST_DIR}/md5.cpp
    ${CMAKE_CURRENT_LIST_DIR}/read_file.cpp
    ${CMAKE_CURRENT_LIST_DIR}/path_primitives.cpp
  LINKS OpenSSL::Crypto)
