tl_add_benchmark(tolvane_playlists_bench
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/playlists_bench.cpp
  LINKS tl_core_playlists tl_file_primitives)
