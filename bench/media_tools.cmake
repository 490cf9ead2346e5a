tl_add_benchmark(tolvane_media_tools_bench OWN_MAIN
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/media_tools_bench.cpp
    ${CMAKE_CURRENT_LIST_DIR}/movie20_media.cpp
    ${CMAKE_SOURCE_DIR}/tests/libvlc-additions/media_probe.cpp
  LINKS tolvane_vlc)
