if(TARGET tl_scene_renderer AND TARGET tl_artwork)
  tl_add_benchmark(tolvane_shared_fmx_ui_bench
    SOURCES
      ${CMAKE_CURRENT_LIST_DIR}/shared_fmx_ui_bench.cpp
      ${CMAKE_SOURCE_DIR}/tests/assets/form_painter.cpp
    LINKS tl_shared_fmx_ui tl_asset_test_support tl_scene_renderer tl_artwork tl_app_root)
endif()
