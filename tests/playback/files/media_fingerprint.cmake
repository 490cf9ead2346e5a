tl_add_test(tl_media_fingerprint_tests LABEL unit
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/media_fingerprint_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/mpeg_ps_text_prefix_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/matroska_nesting_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/avi_sound_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/iso_media_cut_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/file_bytes_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/broken_reads.cpp
  LINKS tl_media_fingerprint)

# The kept inputs of the AVI header fuzzer below, replayed every time.
tl_add_test(tl_avi_header_fuzz_replay_tests LABEL unit
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/avi_header_fuzz_replay_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/fuzz/avi_header_fuzz_harness.cpp
  LINKS tl_media_fingerprint)

# The fuzzer of the AVI header walk. New crashes it finds go into
# tests/playback/files/fixtures/avi-header-fuzz/, which the replay test above runs every time.
# The walk reads chunk heads and at most a megabyte of the header list, whatever the file says.
tl_add_fuzz_run(avi_header_fuzz
  MAX_LEN 65536
  RSS_LIMIT_MB 512
  MALLOC_LIMIT_MB 16
  SEEDS ${CMAKE_CURRENT_LIST_DIR}/fixtures/avi-header
  COMMENT "Fuzzing the AVI header walk for a minute")
