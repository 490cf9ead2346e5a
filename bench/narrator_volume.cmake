# The narrator's level-matching step (meter read and narrator volume), well under 50 µs.
tl_add_benchmark(tolvane_narrator_volume_bench
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/narrator_volume_bench.cpp
  LINKS tl_audio_analysis)
