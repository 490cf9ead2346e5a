tl_add_benchmark(tolvane_scene_renderer_bench
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/scene_renderer_bench.cpp
  LINKS tl_render_test_support tl_scene_renderer)
