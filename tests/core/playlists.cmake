tl_add_test(tl_core_playlists_tests LABEL unit
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/playlist_documents_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/playlist_controller_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/playlist_panel_logic_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/playlist_panel_scene_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/playlist_fuzz_replay_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/fuzz/playlist_fuzz_harness.cpp
  LINKS tl_core_playlist_panel tl_core_radio tl_form_test_support tl_file_primitives)

# The fuzzer of the playlist and radio-list readers. New crashes it finds go into
# tests/core/fixtures/fuzz/, which the replay test above runs every time.
tl_add_fuzz_run(playlist_fuzz
  MAX_LEN 8192
  SEEDS ${CMAKE_CURRENT_LIST_DIR}/fixtures/playlists
  COMMENT "Fuzzing the playlist and radio-list readers for a minute")
