# Language codes, flags and the voice-over language list, with the settings services
# interface they ask for the system's language. No form runtime, so the playback-library
# layer can link it without the settings store.
tl_add_library(tl_language_codes
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/language_codes.cpp
    ${CMAKE_CURRENT_LIST_DIR}/settings_services.cpp)
