tl_add_test(tl_core_geometry_tests LABEL unit
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/aspect_ratios_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/window_geometry_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/fullscreen_video_geometry_test.cpp
  LINKS tl_core_geometry)
