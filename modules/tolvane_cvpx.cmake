# The surface video output plug-in: libtolvane_cvpx_plugin.so.
tl_add_library(tl_cvpx_output
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/tolvane_cvpx/bounded_picture_pool.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tolvane_cvpx/overlay_tracker.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tolvane_cvpx/picture_copy.cpp
  LINKS tl_vlc_plugin_support
  PKG vlc-plugin)
target_compile_definitions(tl_cvpx_output PRIVATE MODULE_STRING="tolvane_cvpx")
tl_add_vlc_plugin(tolvane_cvpx
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tolvane_cvpx/cvpx_display.cpp
  LINKS tl_cvpx_output tl_vlc_plugin_support tl_pixel_buffer)
