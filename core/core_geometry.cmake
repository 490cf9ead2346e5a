# Window and full-screen picture geometry and the aspect-ratio cycle. Pure.
tl_add_library(tl_core_geometry
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/aspect_ratios.cpp
    ${CMAKE_CURRENT_LIST_DIR}/window_geometry.cpp
    ${CMAKE_CURRENT_LIST_DIR}/fullscreen_video_geometry.cpp)
