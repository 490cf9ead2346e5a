# The X11 side of the SDL3 window calls the program uses, on SDL2's X11 windows.
tl_add_library(tl_sdl_compat_x11
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/sdl_compat_x11.cpp ${CMAKE_CURRENT_LIST_DIR}/sdl_compat_media_keys.cpp
  LINKS tl_sdl_compat
  PKG sdl2 x11)
# SDL3's popup windows on SDL2.
tl_add_library(tl_sdl_compat_popup
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/sdl_compat_popup.cpp
  PKG sdl2)
# SDL3's screen-saver switches, which report failure, on SDL2.
tl_add_library(tl_sdl_compat_screen_saver
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/sdl_compat_screen_saver.cpp
  PKG sdl2)
