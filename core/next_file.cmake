# The next-file search: next episode, next numbered part, next file of the folder.
tl_add_library(tl_core_next_file
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/next_file_controller.cpp
  LINKS tl_core_playlists)
