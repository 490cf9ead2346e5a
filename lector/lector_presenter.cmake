# The voice-over's main-thread side: the presenter, its host interface and the narrator.
tl_add_library(tl_lector_presenter
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/rozozi_zi_presenter_host.cpp
    ${CMAKE_CURRENT_LIST_DIR}/rozozi_zi_presenter.cpp
    ${CMAKE_CURRENT_LIST_DIR}/rozozi_zi_presenter_updates.cpp
    ${CMAKE_CURRENT_LIST_DIR}/rozozi_zi_narrator.cpp
    ${CMAKE_CURRENT_LIST_DIR}/rozozi_zi_presenter_account.cpp
    ${CMAKE_CURRENT_LIST_DIR}/rozozi_zi_presenter_notice.cpp
    ${CMAKE_CURRENT_LIST_DIR}/setup_tab_writes.cpp
  LINKS tl_lector_jobs tl_player_state tl_form tl_vlc_lib tl_audio_analysis
        tl_camera_recording_name)
