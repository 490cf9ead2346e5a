# The external process runner: fixed argument lists, never a shell.
tl_add_library(tl_process_runner
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/process_runner.cpp
  LINKS tl_file_primitives)
