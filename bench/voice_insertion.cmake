tl_add_benchmark(tolvane_voice_insertion_bench OWN_MAIN
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/voice_insertion_bench.cpp
    ${CMAKE_CURRENT_LIST_DIR}/movie20_media.cpp
    ${CMAKE_SOURCE_DIR}/tests/libvlc-additions/media_probe.cpp
  LINKS tl_lector_jobs tl_lector_posix_platform)
