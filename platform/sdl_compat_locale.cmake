# SDL's preferred locales and URL opening, on SDL2.
tl_add_library(tl_sdl_compat_locale
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/sdl_compat_locale.cpp
  LINKS tl_settings_services
  PKG sdl2)
