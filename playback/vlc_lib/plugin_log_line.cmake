# The log lines of our plug-ins and of the playback library that the playback object and
# the preview act on: pure text scans, tested without the library.
tl_add_library(tl_plugin_log_line
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/plugin_log_line.cpp
    ${CMAKE_CURRENT_LIST_DIR}/playback_log_scan.cpp)
