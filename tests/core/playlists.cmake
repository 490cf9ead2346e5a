tl_add_test(tl_core_playlists_tests LABEL unit
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/playlist_documents_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/playlist_controller_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/playlist_panel_logic_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/playlist_panel_scene_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/playlist_fuzz_replay_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/fuzz/playlist_fuzz_harness.cpp
  LINKS tl_core_playlist_panel tl_core_radio tl_form_test_support tl_file_primitives)

# The libFuzzer target needs clang; it is built beside this build and run for about a
# minute on demand: `cmake --build <build> --target playlist_fuzz`. New crashes it finds
# go into tests/core/fixtures/fuzz/, which the replay test above runs every time.
find_program(TL_CLANGXX clang++)
if(TL_CLANGXX)
  set(tl_playlist_fuzz_dir ${CMAKE_BINARY_DIR}/playlist-fuzz)
  add_custom_target(playlist_fuzz
    COMMAND ${CMAKE_COMMAND} -S ${CMAKE_CURRENT_LIST_DIR}/fuzz -B ${tl_playlist_fuzz_dir} -G Ninja
            -DCMAKE_CXX_COMPILER=${TL_CLANGXX} -DTL_SOURCE_DIR=${CMAKE_SOURCE_DIR}
    COMMAND ${CMAKE_COMMAND} --build ${tl_playlist_fuzz_dir}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${tl_playlist_fuzz_dir}/corpus ${tl_playlist_fuzz_dir}/artifacts
    COMMAND ${tl_playlist_fuzz_dir}/tl_playlist_fuzz -max_total_time=60 -timeout=10 -rss_limit_mb=2048
            -max_len=8192 -artifact_prefix=${tl_playlist_fuzz_dir}/artifacts/
            ${tl_playlist_fuzz_dir}/corpus ${CMAKE_CURRENT_LIST_DIR}/fixtures/playlists
    COMMENT "Fuzzing the playlist and radio-list readers for a minute")
endif()
