# POSIX password-file and next-file services.
tl_add_library(tl_posix_file_services
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/posix_password_file_services.cpp
    ${CMAKE_CURRENT_LIST_DIR}/posix_next_file_services.cpp
  LINKS tl_core_password tl_core_next_file tl_wide_path tl_file_primitives)
