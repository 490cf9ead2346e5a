tl_add_test(tl_http_client_tests LABEL integration
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/http_client_test.cpp
  LINKS tl_http_client)
