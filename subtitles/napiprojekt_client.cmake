# Naming and storing a downloaded subtitle beside its movie, the total time limit of a
# service request, and the NapiProjekt client.
tl_add_library(tl_subtitle_naming
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/save_subtitle_beside_media.cpp
  LINKS tl_subtitle_archive tl_subtitle_platform)
tl_add_library(tl_service_time_limit
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/service_time_limit.cpp)
# What a service job keeps on its thread, and the request routine of OpenSubtitles and Napisy24.
tl_add_library(tl_service_job
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/service_job.cpp
  LINKS tl_service_time_limit tl_worker_queue tl_subtitle_platform)
tl_add_library(tl_napiprojekt_client
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/napiprojekt_client.cpp
  LINKS tl_service_forms tl_service_addresses tl_service_job tl_worker_queue tl_media_fingerprint
        tl_subtitle_platform)
