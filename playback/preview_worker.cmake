# The timeline preview worker: its own player on a thread of its own, answering hover
# requests with one captured frame or a time-only result.
tl_add_library(tl_preview_worker
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/preview_capture_rules.cpp
    ${CMAKE_CURRENT_LIST_DIR}/preview_worker.cpp
    ${CMAKE_CURRENT_LIST_DIR}/vlc_preview_player_driver.cpp
  LINKS tl_vlc_lib)
