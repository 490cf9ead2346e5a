# Small shared functions: UTF-8 paths, snapshot file names, the playback history.
tl_add_library(tl_core_shared
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/utf8_path.cpp
    ${CMAKE_CURRENT_LIST_DIR}/snapshot_paths.cpp
    ${CMAKE_CURRENT_LIST_DIR}/playback_history.cpp
  LINKS tl_text_primitives)
