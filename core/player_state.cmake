# The one player state and the plain records it holds.
tl_add_library(tl_player_state
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/player_state.cpp
  LINKS tl_settings tl_audio_analysis)
