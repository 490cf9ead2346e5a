# The file, path and MD5 primitives the whole program uses, with the atomic file writer; the MD5
# on libcrypto loaded at the first digest.
tl_add_library(tl_file_primitives
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/strict_path.cpp
    ${CMAKE_CURRENT_LIST_DIR}/md5.cpp
    ${CMAKE_CURRENT_LIST_DIR}/crypto_library.cpp
    ${CMAKE_CURRENT_LIST_DIR}/read_file.cpp
    ${CMAKE_CURRENT_LIST_DIR}/path_primitives.cpp
    ${CMAKE_CURRENT_LIST_DIR}/posix_atomic_file.cpp
    ${CMAKE_CURRENT_LIST_DIR}/posix_set_aside.cpp
  LINKS tl_text_primitives ${CMAKE_DL_LIBS})
