# The window host on SDL2 with its close and minimise buttons.
tl_add_library(tl_metal_host
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/sdl_metal_host.cpp
    ${CMAKE_CURRENT_LIST_DIR}/sdl_player_window_controls.cpp
  LINKS tl_gpu_backend tl_sdl_compat tl_video_color
  PKG sdl2 cairo x11)
