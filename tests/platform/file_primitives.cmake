tl_add_test(tl_file_primitives_tests LABEL unit
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/md5_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/read_file_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/path_primitives_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/posix_atomic_file_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/posix_set_aside_test.cpp
  LINKS tl_file_primitives)
