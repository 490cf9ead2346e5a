tl_add_test(tl_core_password_presenter_tests LABEL unit
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/password_presenter_test.cpp
  LINKS tl_core_password_presenter tl_form_test_support)
