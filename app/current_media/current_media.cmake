# The media open now (`CurrentMedia`): its run, the watches that judge it pass by pass, how it
# ends and what follows each ending, the look for the file that follows it; and the look into
# its file for the codecs' names.
tl_add_library(tl_app_current_media
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/current_media.cpp
    ${CMAKE_CURRENT_LIST_DIR}/end_of_media.cpp
    ${CMAKE_CURRENT_LIST_DIR}/media_ending.cpp
    ${CMAKE_CURRENT_LIST_DIR}/media_show_watch.cpp
    ${CMAKE_CURRENT_LIST_DIR}/sound_show_watch.cpp
    ${CMAKE_SOURCE_DIR}/app/codec_name_look.cpp
    ${CMAKE_SOURCE_DIR}/app/next_file_lookout.cpp
  LINKS tl_app_startup tl_core_playback tl_core_shared tl_vlc_lib tl_text_primitives)
