tl_add_benchmark(tolvane_window_behavior_bench
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/window_behavior_bench.cpp
  LINKS tl_host_window_behavior tl_asset_test_support)
