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
  LINKS tl_settings tl_form_test_support tl_file_primitives)

# The store on the Linux settings services, over a private settings folder.
tl_add_test(tl_settings_integration_tests LABEL integration
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/settings_files_test.cpp
  LINKS tl_settings tl_settings_services tl_form_test_support)
