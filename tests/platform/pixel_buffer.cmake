tl_add_test(tl_pixel_buffer_tests LABEL unit
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/pixel_buffer_test.cpp
  LINKS tl_pixel_buffer)
