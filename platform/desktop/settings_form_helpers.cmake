# The settings form's desktop helpers, the renderer's system fonts and the window icon.
tl_add_library(tl_settings_form_helpers
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/settings_form_helpers.cpp
    ${CMAKE_CURRENT_LIST_DIR}/system_fonts.cpp
    ${CMAKE_CURRENT_LIST_DIR}/application_icon.cpp
  LINKS tl_settings tl_core_settings_actions tl_core_shared tl_desktop_services tl_sdl_compat_desktop
        tl_text_engine tl_scene_renderer)
