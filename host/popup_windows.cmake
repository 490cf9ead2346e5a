# Popup-menu windows: one SDL popup window per open menu level, drawn by a window host of
# the main window's family.
tl_add_library(tl_host_popup_windows
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/sdl_popup_windows.cpp
    ${CMAKE_CURRENT_LIST_DIR}/metal_popup_surface.cpp
    ${CMAKE_CURRENT_LIST_DIR}/window_frame_key.cpp
  LINKS tl_core_popup_menu tl_host_window_helpers tl_sdl_compat tl_sdl_compat_popup tl_metal_host tl_scene_renderer
  PKG sdl2)
