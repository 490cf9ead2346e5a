tl_add_benchmark(tolvane_subtitle_services_bench
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/subtitle_services_bench.cpp
  LINKS tl_subtitle_archive tl_subtitle_archive_fixtures tl_napiprojekt_client tl_opensubtitles_client tl_napisy24_text
        tl_subtitle_platform)
