# The log lines of our plug-ins that the playback object and the preview act on.
tl_add_library(tl_plugin_log_line
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/plugin_log_line.cpp)
