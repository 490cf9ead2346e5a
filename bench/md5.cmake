tl_add_benchmark(tolvane_md5_bench OWN_MAIN
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/md5_bench.cpp
  LINKS tl_file_primitives)
