# A hangup ends the program the way a request to terminate does.
tl_add_library(tl_posix_hangup
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/posix_hangup.cpp)
