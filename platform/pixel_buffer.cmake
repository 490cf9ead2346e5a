tl_add_library(tl_pixel_buffer
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/pixel_buffer.cpp
    ${CMAKE_CURRENT_LIST_DIR}/pixel_buffer_pool.cpp)
