# The bounds ASS/SSA scripts are held to before libass draws them.
tl_add_test(tl_ass_bounds_tests LABEL unit
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/ass_bounds/ass_bounds_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ass_bounds/ass_numbers_test.cpp
  LINKS tl_vt_avcodec)

# The same bounds under libass itself: what hostile scripts cost once bounded.
pkg_check_modules(tl_libass REQUIRED IMPORTED_TARGET libass)
tl_add_test(tl_ass_render_tests LABEL integration
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/ass_bounds/ass_render_test.cpp
  LINKS tl_vt_avcodec PkgConfig::tl_libass)

# The kept inputs of the fuzzer below, replayed every time.
tl_add_test(tl_ass_bounds_fuzz_replay_tests LABEL unit
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/ass_bounds/ass_bounds_fuzz_replay_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/fuzz/ass_bounds_fuzz_harness.cpp
  LINKS tl_vt_avcodec)

# The fuzzer of the ASS/SSA bounds. New crashes it finds go into
# tests/modules/tolvane_vt_avcodec/fixtures/ass-fuzz/, which the replay test above runs every
# time.
tl_add_fuzz_run(ass_bounds_fuzz
  MAX_LEN 65536
  DICT ${CMAKE_CURRENT_LIST_DIR}/fuzz/ass.dict
  SEEDS ${CMAKE_CURRENT_LIST_DIR}/fixtures/ass
  COMMENT "Fuzzing the ASS/SSA bounds for a minute")
