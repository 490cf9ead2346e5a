# The visualization tap plug-in: libtolvane_viz_tap_plugin.so.
tl_add_library(tl_viz_tap
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tolvane_viz_tap/sample_format.cpp
  PKG vlc-plugin)
target_compile_definitions(tl_viz_tap PRIVATE MODULE_STRING="tolvane_viz_tap")
tl_add_vlc_plugin(tolvane_viz_tap
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tolvane_viz_tap/viz_tap.cpp
  LINKS tl_viz_tap)
