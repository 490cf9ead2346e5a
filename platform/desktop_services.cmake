# Desktop services that need only the platform: file URLs, the user-defaults file, the
# sandbox stand-ins and new application instances.
tl_add_library(tl_desktop_services
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/file_url.cpp
    ${CMAKE_CURRENT_LIST_DIR}/user_defaults_file.cpp
    ${CMAKE_CURRENT_LIST_DIR}/sandbox_access.cpp
    ${CMAKE_CURRENT_LIST_DIR}/application_instance.cpp
  LINKS tl_file_primitives)
# The SDL3 desktop calls (opener, message box, window icon) on SDL2.
tl_add_library(tl_sdl_compat_desktop
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/sdl_compat_desktop.cpp
  PKG sdl2)
