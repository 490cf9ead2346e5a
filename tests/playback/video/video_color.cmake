tl_add_test(tl_video_color_tests LABEL unit
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/video_color_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/video_color_matrices_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/video_frame_converter_test.cpp
  LINKS tl_video_color)
