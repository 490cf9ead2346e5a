# Shared by the tests of the player hooks and of the plug-ins: plays generated clips
# through the playback library with our plug-ins from the application folder.
pkg_check_modules(tl_vlc_test_player_vlc REQUIRED IMPORTED_TARGET libvlc vlc-plugin)
add_library(tl_vlc_test_player STATIC ${CMAKE_CURRENT_LIST_DIR}/vlc_test_player.cpp)
target_include_directories(tl_vlc_test_player PUBLIC ${CMAKE_SOURCE_DIR})
target_compile_options(tl_vlc_test_player PRIVATE ${TL_WARNINGS})
target_compile_definitions(tl_vlc_test_player PRIVATE MODULE_STRING="tolvane_tests"
                           TL_APP_PLUGINS_DIR="${TL_APP_PLUGINS_DIR}")
target_link_libraries(tl_vlc_test_player PRIVATE PkgConfig::tl_vlc_test_player_vlc
                      PUBLIC tolvane_vlc tl_test_support vlccore)
# Every test program that plays through our plug-ins needs them built first.
add_dependencies(tl_vlc_test_player tolvane_cvpx_plugin tolvane_vt_avcodec_plugin
                 tolvane_viz_tap_plugin)
