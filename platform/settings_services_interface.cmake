# The services the portable settings store and language code ask of the platform.
tl_add_library(tl_settings_services_interface
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/settings_services.cpp)
