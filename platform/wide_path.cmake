# The strict wide-path conversion of the POSIX services.
tl_add_library(tl_wide_path
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/wide_path.cpp
  LINKS tl_file_primitives)
