tl_add_test(tl_vlc_lib_tests LABEL unit
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/vlc_lib_rules_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/vlc_lib_null_handles_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/media_clock_test.cpp
  LINKS tl_vlc_lib)
tl_add_test(tl_vlc_lib_integration_tests LABEL integration
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/vlc_lib_test_audio_output.cpp
    ${CMAKE_CURRENT_LIST_DIR}/vlc_lib_test_player.cpp
    ${CMAKE_CURRENT_LIST_DIR}/vlc_lib_events_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/vlc_lib_tracks_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/vlc_lib_media_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/vlc_lib_media_tools_test.cpp
    ${CMAKE_SOURCE_DIR}/tests/libvlc-additions/libvlc_instance_environment.cpp
  LINKS tl_vlc_lib)
# Its own program: the other programs hold an instance all along.
tl_add_test(tl_plugin_warm_up_integration_tests LABEL integration
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/plugin_warm_up_test.cpp
  LINKS tl_vlc_lib)
target_compile_definitions(tl_plugin_warm_up_integration_tests PRIVATE TL_APP_PLUGINS_DIR="${TL_APP_PLUGINS_DIR}")
add_dependencies(tl_plugin_warm_up_integration_tests tl_plugin_cache)
