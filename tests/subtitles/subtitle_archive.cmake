# What the subtitle-service tests share: the archive fixtures, the loopback platform and
# the fakes' request bodies.
add_library(tl_subtitle_archive_fixtures STATIC
  ${CMAKE_CURRENT_LIST_DIR}/subtitle_archive_fixtures.cpp
  ${CMAKE_CURRENT_LIST_DIR}/loopback_platform.cpp)
target_compile_options(tl_subtitle_archive_fixtures PRIVATE ${TL_WARNINGS})
target_link_libraries(tl_subtitle_archive_fixtures PUBLIC tl_test_support tl_subtitle_platform)

tl_add_test(tl_subtitle_archive_tests LABEL unit
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/subtitle_archive_test.cpp
  LINKS tl_subtitle_archive tl_subtitle_archive_fixtures)

# The kept inputs of the three fuzzers below, replayed every time.
tl_add_test(tl_subtitle_fuzz_replay_tests LABEL unit
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/subtitle_fuzz_replay_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/fuzz/subtitle_archive_fuzz_harness.cpp
    ${CMAKE_CURRENT_LIST_DIR}/fuzz/opensubtitles_reply_fuzz_harness.cpp
    ${CMAKE_CURRENT_LIST_DIR}/fuzz/napisy24_answer_fuzz_harness.cpp
  LINKS tl_subtitle_archive tl_opensubtitles_xmlrpc tl_napisy24_text)

# The fuzzer of the subtitle archive reader. New crashes it finds go into
# tests/subtitles/fixtures/fuzz/, which the replay test runs every time.
tl_add_fuzz_run(subtitle_archive_fuzz
  MAX_LEN 65536
  SEEDS ${CMAKE_CURRENT_LIST_DIR}/fixtures/archives
  COMMENT "Fuzzing the subtitle archive reader for a minute")
