# Language codes, flags and the voice-over language list; the system's language comes
# through the platform's settings services. No form runtime, so the playback-library layer
# can link it without the settings store.
tl_add_library(tl_language_codes
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/language_codes.cpp
  LINKS tl_settings_services_interface)
