# The voice-over's platform pieces that need nothing above the platform: its file reader
# and its private temporary folder.
tl_add_library(tl_lector_platform
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/posix_rozozi_zi_file_reader.cpp
    ${CMAKE_CURRENT_LIST_DIR}/posix_temp_scope.cpp
  LINKS tl_file_primitives)
