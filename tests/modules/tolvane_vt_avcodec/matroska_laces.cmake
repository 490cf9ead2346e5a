# The kept inputs of the Matroska laces fuzzer below, replayed every time.
tl_add_test(tl_matroska_laces_fuzz_replay_tests LABEL unit
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/matroska/matroska_laces_fuzz_replay_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/fuzz/matroska_laces_fuzz_harness.cpp
  LINKS tl_vt_avcodec)

# The fuzzer of the Matroska laces check. New crashes it finds go into
# tests/modules/tolvane_vt_avcodec/fixtures/matroska-laces-fuzz/, which the replay test above
# runs every time.
# What the check keeps does not grow with the file: an input of 64 KB runs in a small process
# (the sanitizers' own share included) and allocates nothing large.
tl_add_fuzz_run(matroska_laces_fuzz
  MAX_LEN 65536
  RSS_LIMIT_MB 512
  MALLOC_LIMIT_MB 16
  DICT ${CMAKE_CURRENT_LIST_DIR}/fuzz/matroska.dict
  SEEDS ${CMAKE_CURRENT_LIST_DIR}/fixtures/matroska-laces
  COMMENT "Fuzzing the Matroska laces check for a minute")
