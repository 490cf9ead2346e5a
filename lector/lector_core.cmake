# The voice-over's records, its job controller and the worker platform's interface.
tl_add_library(tl_lector_core
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/rozozi_zi_request.cpp
    ${CMAKE_CURRENT_LIST_DIR}/rozozi_zi_controller.cpp
    ${CMAKE_CURRENT_LIST_DIR}/rozozi_zi_worker_platform.cpp
  LINKS tl_http_client tl_service_addresses)
# The Linux worker platform a voice-over job is given.
tl_add_library(tl_lector_posix_platform
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/posix_rozozi_zi_worker_platform.cpp
    ${CMAKE_CURRENT_LIST_DIR}/posix_lector_worker.cpp
  LINKS tl_lector_core tl_lector_platform tl_file_primitives)
