# The radio catalogue loader.
tl_add_library(tl_core_radio
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/radio_controller.cpp
  LINKS tl_core_playlists)
