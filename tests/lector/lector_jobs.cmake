tl_add_test(tl_lector_protocol_tests LABEL unit
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/voice_service_protocol_test.cpp
  LINKS tl_lector_jobs tl_lector_posix_platform)
tl_add_test(tl_lector_subtitle_tests LABEL integration
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/lector_subtitle_test.cpp
  LINKS tl_lector_jobs tl_lector_posix_platform)
tl_add_test(tl_lector_service_tests LABEL integration
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/voice_service_exchange_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/rozozi_zi_user_worker_test.cpp
  LINKS tl_lector_jobs tl_lector_posix_platform)
tl_add_test(tl_lector_insertion_rules_tests LABEL unit
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/voice_insertion_rules_test.cpp
  LINKS tl_lector_jobs tl_lector_posix_platform)
tl_add_test(tl_lector_get_worker_tests LABEL integration
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/rozozi_zi_get_worker_test.cpp
  LINKS tl_lector_jobs tl_lector_posix_platform)
tl_add_test(tl_lector_insertion_tests LABEL integration
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/voice_insertion_test.cpp
    ${CMAKE_SOURCE_DIR}/tests/libvlc-additions/media_probe.cpp
  LINKS tl_lector_jobs tl_lector_posix_platform)
tl_add_test(tl_lector_owned_movie_tests LABEL integration
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/rozozi_zi_owned_movie_worker_test.cpp
  LINKS tl_lector_jobs tl_lector_posix_platform)
tl_add_test(tl_lector_reachability_tests LABEL integration
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/rozozi_zi_reachability_test.cpp
  LINKS tl_lector_jobs tl_lector_posix_platform)
