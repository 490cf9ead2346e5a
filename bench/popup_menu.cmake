tl_add_benchmark(tolvane_popup_menu_bench
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/popup_menu_bench.cpp
  LINKS tl_core_popup_menu tl_form_test_support)
