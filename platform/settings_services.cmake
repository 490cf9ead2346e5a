# The Linux settings services behind the portable settings store.
tl_add_library(tl_settings_services
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/posix_settings_services.cpp
    ${CMAKE_CURRENT_LIST_DIR}/posix_preferred_language.cpp
    ${CMAKE_CURRENT_LIST_DIR}/icu_language_name.cpp
    ${CMAKE_CURRENT_LIST_DIR}/fontconfig_font_families.cpp
    ${CMAKE_CURRENT_LIST_DIR}/iconv_ini_value.cpp
  LINKS tl_settings tl_wide_path tl_file_primitives tl_icu_library
  PKG fontconfig)
