# The settings services' audio-output questions wired to the playback library.
tl_add_library(tl_vlc_audio_output_queries
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/vlc_audio_output_queries.cpp
  LINKS tl_settings_services tl_vlc_lib)
