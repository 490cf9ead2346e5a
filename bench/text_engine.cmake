tl_add_benchmark(tolvane_text_engine_bench
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/text_layout_engine_bench.cpp
    ${CMAKE_SOURCE_DIR}/tests/render/text_engine_fixture.cpp
  LINKS tl_text_engine)
