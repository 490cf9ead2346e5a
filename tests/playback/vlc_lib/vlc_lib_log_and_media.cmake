# The layer's instance log and media references on the real library.
tl_add_test(tl_vlc_lib_log_and_media_integration_tests LABEL integration
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/vlc_lib_test_audio_output.cpp
    ${CMAKE_CURRENT_LIST_DIR}/vlc_lib_test_player.cpp
    ${CMAKE_CURRENT_LIST_DIR}/vlc_lib_log_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/vlc_lib_media_handles_test.cpp
    ${CMAKE_SOURCE_DIR}/tests/libvlc-additions/libvlc_instance_environment.cpp
  LINKS tl_vlc_lib)
