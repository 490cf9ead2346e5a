tl_add_test(tl_posix_file_services_tests LABEL unit
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/posix_file_services_test.cpp
  LINKS tl_posix_file_services tl_core_next_file)
tl_add_test(tl_posix_file_services_media_tests LABEL integration
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/password_protection_media_test.cpp
  LINKS tl_posix_file_services tl_core_password)
