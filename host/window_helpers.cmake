# Free helpers of the SDL host: display scale, start-up size, form-window placement, the
# timeline hint's layout and the UI language of the forms.
tl_add_library(tl_host_window_helpers
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/display_scale.cpp
    ${CMAKE_CURRENT_LIST_DIR}/startup_window_size.cpp
    ${CMAKE_CURRENT_LIST_DIR}/form_window_position.cpp
    ${CMAKE_CURRENT_LIST_DIR}/timeline_preview_layout.cpp
    ${CMAKE_CURRENT_LIST_DIR}/sdl_language.cpp
  LINKS tl_shared_fmx_ui tl_sdl_compat tl_core_geometry tl_preview_presentation tl_core_presentation tl_settings
  PKG sdl2)
