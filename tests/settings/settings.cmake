tl_add_test(tl_settings_tests LABEL unit
  SOURCES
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

# The fuzzer of the settings files' reader. New crashes it finds go into
# tests/settings/fixtures/fuzz/, which the replay test above runs every time.
tl_add_fuzz_run(settings_fuzz
  MAX_LEN 4096
  SEEDS ${CMAKE_CURRENT_LIST_DIR}/fixtures/Lang ${CMAKE_CURRENT_LIST_DIR}/fixtures/fuzz
  COMMENT "Fuzzing the settings files' reader for a minute")
