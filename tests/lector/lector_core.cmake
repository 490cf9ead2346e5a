tl_add_test(tl_lector_core_tests LABEL unit
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/rozozi_zi_controller_test.cpp
  LINKS tl_lector_core)
tl_add_test(tl_lector_posix_platform_tests LABEL unit
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/posix_lector_worker_test.cpp
  LINKS tl_lector_posix_platform)
