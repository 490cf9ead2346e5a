tl_add_test(tl_service_forms_tests LABEL unit
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/service_forms_test.cpp
  LINKS tl_service_forms)
