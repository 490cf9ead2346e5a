# The layer over the playback library: the one place that speaks libvlc 3 and presents
# the application's states, track ids and units.
tl_add_library(tl_vlc_lib
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/vlc_lib_locations.cpp
    ${CMAKE_CURRENT_LIST_DIR}/vlc_lib_media.cpp
    ${CMAKE_CURRENT_LIST_DIR}/vlc_lib_events.cpp
    ${CMAKE_CURRENT_LIST_DIR}/vlc_lib_time_point.cpp
    ${CMAKE_CURRENT_LIST_DIR}/media_clock.cpp
    ${CMAKE_CURRENT_LIST_DIR}/vlc_lib_tracks.cpp
    ${CMAKE_CURRENT_LIST_DIR}/vlc_lib_language.cpp
    ${CMAKE_CURRENT_LIST_DIR}/vlc_lib_controls.cpp
    ${CMAKE_CURRENT_LIST_DIR}/vlc_lib_audio_devices.cpp
    ${CMAKE_CURRENT_LIST_DIR}/vlc_lib_audio_output_module.cpp
    ${CMAKE_CURRENT_LIST_DIR}/vlc_lib_media_tools.cpp
    ${CMAKE_CURRENT_LIST_DIR}/vlc3_core_objects.cpp
    ${CMAKE_CURRENT_LIST_DIR}/vlc_lib_log.cpp
    ${CMAKE_CURRENT_LIST_DIR}/vlc_lib_media_handles.cpp
    ${CMAKE_CURRENT_LIST_DIR}/vlc_lib_surface_output.cpp
    ${CMAKE_CURRENT_LIST_DIR}/plugin_warm_up.cpp
  LINKS tolvane_vlc tl_media_fingerprint tl_file_primitives tl_language_codes vlccore
  PKG libvlc)
# Only the core-object file builds against the playback core's plug-in headers; their
# definitions stay out of the other files and of the library's users.
pkg_check_modules(tl_vlc_lib_core REQUIRED vlc-plugin)
list(TRANSFORM tl_vlc_lib_core_INCLUDE_DIRS PREPEND "-isystem" OUTPUT_VARIABLE tl_vlc_lib_core_system_includes)
set_source_files_properties(${CMAKE_CURRENT_LIST_DIR}/vlc3_core_objects.cpp PROPERTIES
  COMPILE_OPTIONS "${tl_vlc_lib_core_system_includes};${tl_vlc_lib_core_CFLAGS_OTHER}"
  COMPILE_DEFINITIONS "MODULE_STRING=\"tolvane_vlc_lib\"")
