# The one form user interface: its scenes, panels and form windows, layout, input dispatch,
# message box, status line, URL dialog, and the overlay panels' host.
tl_add_library(tl_shared_fmx_ui
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/shared_fmx_ui.cpp
    ${CMAKE_CURRENT_LIST_DIR}/late_scene_record.cpp
    ${CMAKE_CURRENT_LIST_DIR}/shared_fmx_ui_layout.cpp
    ${CMAKE_CURRENT_LIST_DIR}/shared_fmx_ui_input.cpp
    ${CMAKE_CURRENT_LIST_DIR}/shared_fmx_ui_message.cpp
    ${CMAKE_CURRENT_LIST_DIR}/shared_fmx_ui_osd_host.cpp
    ${CMAKE_CURRENT_LIST_DIR}/shared_ui_nodes.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ui_devices.cpp
    ${CMAKE_CURRENT_LIST_DIR}/sdl_input_policy.cpp
    ${CMAKE_CURRENT_LIST_DIR}/fmx_input_keys.cpp
    ${CMAKE_CURRENT_LIST_DIR}/osd_font_wheel.cpp
  LINKS tl_form tl_core_osd tl_core_playlist_panel tl_core_presentation tl_player_state tl_sdl_compat
        tl_settings tl_text_primitives
  PKG sdl2)
