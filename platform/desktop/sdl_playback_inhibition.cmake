# The screen saver kept off while media plays.
tl_add_library(tl_sdl_playback_inhibition
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/sdl_playback_inhibition.cpp
  LINKS tl_sdl_compat_screen_saver
  PKG sdl2)
