# The visualization tap attachment: one player's PCM to the level meter and the analyzer,
# through the callback our playback-library additions register.
tl_add_library(tl_vlc_audio_visualization
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/vlc_audio_visualization.cpp
  LINKS tl_audio_analysis tolvane_vlc)
