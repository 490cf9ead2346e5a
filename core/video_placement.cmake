# The video layer's placement for a frame, read from the player state. Pure.
tl_add_library(tl_core_video_placement
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/video_placement.cpp
  LINKS tl_player_state tl_core_geometry tl_core_presentation tl_video_placement tl_text_primitives)
