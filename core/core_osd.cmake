# The overlay panels' show, slide and cursor decisions, and the buffering notice delay.
tl_add_library(tl_core_osd
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/osd_controller.cpp)
