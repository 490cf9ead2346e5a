# File and folder dialogs for numbered purposes, with captions in the UI language.
tl_add_library(tl_file_dialog
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/file_dialog.cpp
    ${CMAKE_CURRENT_LIST_DIR}/sdl_file_language.cpp
  LINKS tl_file_chooser tl_sdl_compat_x11 tl_settings)
