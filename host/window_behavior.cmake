# The main window's behaviour: drag and resize hit test, its own moves on X11, minimum size
# and aspect lock, steps.
tl_add_library(tl_host_window_behavior
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/window_hit_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/window_move.cpp
    ${CMAKE_CURRENT_LIST_DIR}/sdl_window_behavior.cpp
  LINKS tl_shared_fmx_ui tl_host_window_helpers tl_core_geometry tl_core_osd tl_sdl_compat tl_sdl_compat_x11
  PKG sdl2)
