# The URL dialog's decisions and its history. Pure; the file system through OpenUrlHost.
tl_add_library(tl_core_open_url
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/open_url_controller.cpp)
