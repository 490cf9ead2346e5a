tl_add_test(tl_service_addresses_tests LABEL unit
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/service_addresses_test.cpp
  LINKS tl_service_addresses)
