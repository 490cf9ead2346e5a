# The voice-over's platform pieces that need nothing above the platform: its file reader,
# its private temporary folder and unique work files.
tl_add_library(tl_lector_platform
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/posix_rozozi_zi_file_reader.cpp
    ${CMAKE_CURRENT_LIST_DIR}/posix_temp_scope.cpp
    ${CMAKE_CURRENT_LIST_DIR}/posix_unique_file.cpp
  LINKS tl_file_primitives)
