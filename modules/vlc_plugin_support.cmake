# Pieces our playback plug-ins share: pixel buffers riding on pictures, colour attachments.
tl_add_library(tl_vlc_plugin_support
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/shared/buffer_picture_context.cpp
    ${CMAKE_CURRENT_LIST_DIR}/shared/vlc_color_attachments.cpp
  LINKS tl_pixel_buffer
  PKG vlc-plugin)
target_compile_definitions(tl_vlc_plugin_support PRIVATE MODULE_STRING="tolvane_plugin_support")
