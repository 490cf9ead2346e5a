# The player hooks speak to the playback core's variables, so they build against its
# plug-in headers; an object library keeps those flags away from the library's users.
pkg_check_modules(tl_player_hooks_vlccore REQUIRED IMPORTED_TARGET vlc-plugin)
add_library(tl_player_hooks_objects OBJECT ${CMAKE_CURRENT_LIST_DIR}/player_hooks.cpp)
target_include_directories(tl_player_hooks_objects PRIVATE ${CMAKE_SOURCE_DIR})
target_compile_options(tl_player_hooks_objects PRIVATE ${TL_WARNINGS})
target_compile_definitions(tl_player_hooks_objects PRIVATE MODULE_STRING="tolvane_vlc")
target_link_libraries(tl_player_hooks_objects PRIVATE PkgConfig::tl_player_hooks_vlccore)
pkg_check_modules(tl_player_hooks_libvlc REQUIRED IMPORTED_TARGET libvlc)
target_link_libraries(tl_player_hooks_objects PRIVATE PkgConfig::tl_player_hooks_libvlc)
set_target_properties(tl_player_hooks_objects PROPERTIES
  C_VISIBILITY_PRESET hidden CXX_VISIBILITY_PRESET hidden)
tl_add_vlc_additions(SOURCES $<TARGET_OBJECTS:tl_player_hooks_objects> LINKS vlccore)
