tl_add_benchmark(tolvane_media_fingerprint_bench
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/media_fingerprint_bench.cpp
  LINKS tl_media_fingerprint)
