tl_add_test(tl_settings_services_tests LABEL unit
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/posix_preferred_language_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/posix_settings_services_test.cpp
  LINKS tl_settings_services)
