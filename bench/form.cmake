tl_add_benchmark(tolvane_form_bench
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/form_bench.cpp
  LINKS tl_form tl_form_test_support tl_asset_test_support)
