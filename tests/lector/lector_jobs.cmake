tl_add_test(tl_lector_protocol_tests LABEL unit
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/voice_service_protocol_test.cpp
  LINKS tl_lector_jobs tl_lector_posix_platform)
