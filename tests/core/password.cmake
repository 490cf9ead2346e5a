tl_add_test(tl_core_password_tests LABEL unit
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/legacy_password_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/password_controller_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/password_dialog_controller_test.cpp
  LINKS tl_core_password)
