# The desktop's file chooser: the XDG portal over GDBus, else zenity, else a failed choice.
tl_add_library(tl_file_chooser
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/file_chooser.cpp
    ${CMAKE_CURRENT_LIST_DIR}/portal_file_chooser.cpp
    ${CMAKE_CURRENT_LIST_DIR}/zenity_file_chooser.cpp
  LINKS tl_process_runner tl_text_primitives tl_x11_dialog_owner
  PKG gio-2.0)
