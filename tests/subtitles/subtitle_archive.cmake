add_library(tl_subtitle_archive_fixtures STATIC ${CMAKE_CURRENT_LIST_DIR}/subtitle_archive_fixtures.cpp)
target_compile_options(tl_subtitle_archive_fixtures PRIVATE ${TL_WARNINGS})
target_link_libraries(tl_subtitle_archive_fixtures PUBLIC tl_test_support)

tl_add_test(tl_subtitle_archive_tests LABEL unit
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/subtitle_archive_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/subtitle_archive_fuzz_replay_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/fuzz/subtitle_archive_fuzz_harness.cpp
  LINKS tl_subtitle_archive tl_subtitle_archive_fixtures)

# The fuzzer of the subtitle archive reader. New crashes it finds go into
# tests/subtitles/fixtures/fuzz/, which the replay test above runs every time.
tl_add_fuzz_run(subtitle_archive_fuzz
  MAX_LEN 65536
  SEEDS ${CMAKE_CURRENT_LIST_DIR}/fixtures/archives
  COMMENT "Fuzzing the subtitle archive reader for a minute")
