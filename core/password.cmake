# Password-protected media files and the password dialog's validation.
tl_add_library(tl_core_password
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/legacy_password.cpp
    ${CMAKE_CURRENT_LIST_DIR}/password_controller.cpp
    ${CMAKE_CURRENT_LIST_DIR}/password_dialog_controller.cpp)
