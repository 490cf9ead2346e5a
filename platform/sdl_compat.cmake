# Stand-ins for the SDL3 calls the program uses, on SDL2.
tl_add_library(tl_sdl_compat
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/sdl_compat.cpp
  LINKS tl_text_primitives
  PKG sdl2 x11)
