# Settings record, INI documents, settings store and UI language (language codes are
# tl_language_codes). Portable: the platform is reached only through
# player::platform::SettingsServices.
tl_add_library(tl_settings
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/ini_text.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ini_document.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ini_file.cpp
    ${CMAKE_CURRENT_LIST_DIR}/state_paths.cpp
    ${CMAKE_CURRENT_LIST_DIR}/unread_files.cpp
    ${CMAKE_CURRENT_LIST_DIR}/settings_keys.cpp
    ${CMAKE_CURRENT_LIST_DIR}/resume_store.cpp
    ${CMAKE_CURRENT_LIST_DIR}/text_lookup.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ui_language_names.cpp
    ${CMAKE_CURRENT_LIST_DIR}/translation_file.cpp
    ${CMAKE_CURRENT_LIST_DIR}/subtitle_language_list.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ui_language.cpp
    ${CMAKE_CURRENT_LIST_DIR}/setup_form_binding.cpp
    ${CMAKE_CURRENT_LIST_DIR}/settings_store.cpp
  LINKS tl_language_codes tl_polish_language tl_text_primitives tl_desktop_services tl_form)
