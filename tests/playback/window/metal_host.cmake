# The window host and its buttons on SDL's dummy video driver (no X server needed).
tl_add_test(tl_metal_host_tests LABEL unit
  SOURCES
    ${CMAKE_SOURCE_DIR}/tests/platform/sdl_dummy_video.cpp
    ${CMAKE_CURRENT_LIST_DIR}/metal_host_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/player_window_controls_test.cpp
  LINKS tl_metal_host)

# The window host on a private X server: what its presentations put on the screen.
pkg_check_modules(tl_metal_host_x11_tests_PKG REQUIRED IMPORTED_TARGET x11)
tl_add_test(tl_metal_host_x11_tests LABEL gui
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/metal_host_x11_test.cpp
  LINKS tl_metal_host tl_sdl_compat tl_sdl_compat_x11 PkgConfig::tl_metal_host_x11_tests_PKG)
