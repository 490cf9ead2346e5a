# The media menu host: preparing and showing the self-drawn popup menus, running their
# commands, the player's file dialog and the attach of subtitle files.
tl_add_library(tl_host_media_menu
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/sdl_media_menu.cpp
    ${CMAKE_CURRENT_LIST_DIR}/sdl_media_menu_prepare.cpp
    ${CMAKE_CURRENT_LIST_DIR}/sdl_media_menu_commands.cpp
    ${CMAKE_CURRENT_LIST_DIR}/sdl_media_menu_subtitle.cpp
  LINKS tl_shared_fmx_ui tl_host_popup_windows tl_host_window_helpers tl_file_dialog tl_core_menus
        tl_core_popup_menu tl_core_menu_commands tl_subtitle_coordination tl_subtitle_code_page tl_napisy24_client
        tl_settings_form_helpers tl_polish_language tl_settings tl_vlc_lib tl_text_primitives
  PKG sdl2)
