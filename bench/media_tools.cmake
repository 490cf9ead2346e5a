tl_add_benchmark(tolvane_media_tools_bench OWN_MAIN
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/media_tools_bench.cpp
    ${CMAKE_CURRENT_LIST_DIR}/movie20_media.cpp
    ${CMAKE_SOURCE_DIR}/tests/libvlc-additions/media_probe.cpp
  LINKS tolvane_vlc)
# Track extraction and subtitle conversion are also timed as processes of the command-line
# program, as the ffmpeg command is.
target_compile_definitions(tolvane_media_tools_bench PRIVATE
  TL_MEDIA_TOOLS_CLI="$<TARGET_FILE:tolvane-media-tools>")
add_dependencies(tolvane_media_tools_bench tolvane-media-tools)
