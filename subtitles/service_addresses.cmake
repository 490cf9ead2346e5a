# The base addresses of the subtitle services and the maker's link service.
tl_add_library(tl_service_addresses
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/service_addresses.cpp)
