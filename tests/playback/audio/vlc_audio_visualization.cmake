# Unit tests link the attachment with a stand-in for the playback library's registration.
tl_add_test(tl_vlc_audio_visualization_tests LABEL unit
  SOURCES
    ${CMAKE_SOURCE_DIR}/playback/audio/vlc_audio_visualization.cpp
    ${CMAKE_CURRENT_LIST_DIR}/fake_visualization_registration.cpp
    ${CMAKE_CURRENT_LIST_DIR}/vlc_audio_visualization_test.cpp
  LINKS tl_audio_analysis)

tl_add_test(tl_vlc_audio_visualization_integration_tests LABEL integration
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/vlc_audio_visualization_playback_test.cpp
  LINKS tl_vlc_audio_visualization tl_vlc_test_player)
