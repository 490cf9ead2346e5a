# The voice-over's jobs: the voice service's protocol, subtitle preparation, the account
# check, the voice request with its delivery and insertion into a movie copy, the owned-voice
# job and the service status check.
tl_add_library(tl_lector_jobs
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/rozozi_zi_job_updates.cpp
    ${CMAKE_CURRENT_LIST_DIR}/sub_hash.cpp
    ${CMAKE_CURRENT_LIST_DIR}/voice_service_protocol.cpp
    ${CMAKE_CURRENT_LIST_DIR}/lector_subtitle.cpp
    ${CMAKE_CURRENT_LIST_DIR}/rozozi_zi_user_worker.cpp
    ${CMAKE_CURRENT_LIST_DIR}/movie_export_folder.cpp
    ${CMAKE_CURRENT_LIST_DIR}/voice_insertion_rules.cpp
    ${CMAKE_CURRENT_LIST_DIR}/voice_insertion.cpp
    ${CMAKE_CURRENT_LIST_DIR}/voice_delivery.cpp
    ${CMAKE_CURRENT_LIST_DIR}/voice_level.cpp
    ${CMAKE_CURRENT_LIST_DIR}/rozozi_zi_get_worker.cpp
    ${CMAKE_CURRENT_LIST_DIR}/rozozi_zi_owned_movie_worker.cpp
    ${CMAKE_CURRENT_LIST_DIR}/rozozi_zi_reachability.cpp
  LINKS tl_lector_core tl_service_forms tl_vlc_lib tl_media_fingerprint tl_lector_platform tl_audio_analysis)
