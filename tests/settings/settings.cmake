tl_add_test(tl_settings_tests LABEL unit
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/language_codes_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ini_document_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ini_file_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/settings_keys_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/resume_store_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/state_paths_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/translation_file_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/setup_form_binding_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ui_language_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/settings_store_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ini_fuzz_replay_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/fuzz/ini_fuzz_harness.cpp
  LINKS tl_settings tl_settings_services tl_form_test_support tl_file_primitives)

# The store on the Linux settings services, over a private settings folder.
tl_add_test(tl_settings_integration_tests LABEL integration
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/settings_files_test.cpp
  LINKS tl_settings tl_settings_services tl_form_test_support)

# The libFuzzer target needs clang; it is built beside this build and run for about a
# minute on demand: `cmake --build <build> --target settings_fuzz`. New crashes it finds
# go into tests/settings/fixtures/fuzz/, which the replay test above runs every time.
find_program(TL_SETTINGS_CLANGXX clang++)
if(TL_SETTINGS_CLANGXX)
  set(tl_settings_fuzz_dir ${CMAKE_BINARY_DIR}/settings-fuzz)
  add_custom_target(settings_fuzz
    COMMAND ${CMAKE_COMMAND} -S ${CMAKE_CURRENT_LIST_DIR}/fuzz -B ${tl_settings_fuzz_dir} -G Ninja
            -DCMAKE_CXX_COMPILER=${TL_SETTINGS_CLANGXX} -DTL_SOURCE_DIR=${CMAKE_SOURCE_DIR}
    COMMAND ${CMAKE_COMMAND} --build ${tl_settings_fuzz_dir}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${tl_settings_fuzz_dir}/corpus ${tl_settings_fuzz_dir}/artifacts
    COMMAND ${tl_settings_fuzz_dir}/tl_settings_fuzz -max_total_time=60 -timeout=10 -rss_limit_mb=2048
            -max_len=4096 -artifact_prefix=${tl_settings_fuzz_dir}/artifacts/
            ${tl_settings_fuzz_dir}/corpus ${CMAKE_CURRENT_LIST_DIR}/fixtures/Lang
            ${CMAKE_CURRENT_LIST_DIR}/fixtures/fuzz
    COMMENT "Fuzzing the settings files' reader for a minute")
endif()
