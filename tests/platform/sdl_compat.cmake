# The SDL3 stand-ins: on SDL's dummy video driver, and on a private X server for what reads
# the window system.
tl_add_test(tl_sdl_compat_tests LABEL unit
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/sdl_dummy_video.cpp
    ${CMAKE_CURRENT_LIST_DIR}/sdl_compat_test.cpp
  LINKS tl_sdl_compat)

pkg_check_modules(tl_sdl_compat_x11_tests_PKG REQUIRED IMPORTED_TARGET x11)
tl_add_test(tl_sdl_compat_x11_tests LABEL gui
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/sdl_compat_x11_test.cpp
    ${CMAKE_SOURCE_DIR}/tests/support/x11_error.cpp
  LINKS tl_sdl_compat tl_sdl_compat_x11 PkgConfig::tl_sdl_compat_x11_tests_PKG)

# The window, input, scale and folder stand-ins, on a private X server asking for scale 2.
tl_add_test(tl_sdl_compat_window_tests LABEL gui
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/sdl_compat_window_test.cpp
  LINKS tl_sdl_compat PkgConfig::tl_sdl_compat_x11_tests_PKG)
