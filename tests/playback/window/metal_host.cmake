# The window host and its buttons on SDL's dummy video driver (no X server needed).
tl_add_test(tl_metal_host_tests LABEL unit
  SOURCES
    ${CMAKE_SOURCE_DIR}/tests/platform/sdl_dummy_video.cpp
    ${CMAKE_CURRENT_LIST_DIR}/metal_host_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/player_window_controls_test.cpp
  LINKS tl_metal_host)
