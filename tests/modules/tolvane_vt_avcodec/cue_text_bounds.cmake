# The kept inputs of the text cue bounds' fuzzer below, replayed every time.
tl_add_test(tl_cue_text_bounds_fuzz_replay_tests LABEL unit
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/subtitle_text/cue_text_bounds_fuzz_replay_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/fuzz/cue_text_bounds_fuzz_harness.cpp
  LINKS tl_vt_avcodec)

# The fuzzer of the text cue bounds, fed styled SubRip, MicroDVD and MPL2. One input's cues are
# bounded in a few of their own sizes: any one allocation past 16 MB, or the process past
# 512 MB, is a finding. New crashes it finds go into
# tests/modules/tolvane_vt_avcodec/fixtures/cue-text-fuzz/, which the replay test above runs.
tl_add_fuzz_run(cue_text_bounds_fuzz
  MAX_LEN 262144
  RSS_LIMIT_MB 512
  MALLOC_LIMIT_MB 16
  DICT ${CMAKE_CURRENT_LIST_DIR}/fuzz/cue_text.dict
  SEEDS ${CMAKE_CURRENT_LIST_DIR}/fixtures/cue-text
  COMMENT "Fuzzing the text cue bounds for a minute")
