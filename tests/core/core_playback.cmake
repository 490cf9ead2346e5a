# Unit tests on the link-time fake of the playback library layer (no real player).
tl_add_test(tl_core_playback_tests LABEL unit
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/fake_vlc_lib.cpp
    ${CMAKE_CURRENT_LIST_DIR}/playback_commands_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/preferred_language_tracks_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/playback_flow_controller_test.cpp
  LINKS tl_core_playback_logic)

# The same commands and the information text on a real player playing generated clips.
tl_add_test(tl_core_playback_integration_tests LABEL integration
  SOURCES
    ${CMAKE_SOURCE_DIR}/tests/playback/vlc_lib/vlc_lib_test_audio_output.cpp
    ${CMAKE_SOURCE_DIR}/tests/playback/vlc_lib/vlc_lib_test_player.cpp
    ${CMAKE_CURRENT_LIST_DIR}/playback_commands_integration_test.cpp
  LINKS tl_core_playback)
