# The subtitle host on Linux and the glue between the player state and the subtitle services.
tl_add_library(tl_subtitle_coordination
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/subtitle_requests.cpp
    ${CMAKE_CURRENT_LIST_DIR}/subtitle_updates.cpp
  LINKS tl_player_state tl_camera_recording_name)
tl_add_library(tl_posix_subtitle_host
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/posix_subtitle_host.cpp
  LINKS tl_player_state tl_vlc_lib tl_polish_language tl_sdl_compat tl_subtitle_naming
        tl_opensubtitles_client tl_napisy24_client tl_napiprojekt_client tl_subtitle_platform
        tl_file_primitives)
