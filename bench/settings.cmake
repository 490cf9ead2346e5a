tl_add_benchmark(tolvane_settings_bench
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/settings_bench.cpp
  LINKS tl_settings tl_settings_services)
