# Names cameras and phones give their own recordings.
tl_add_library(tl_camera_recording_name
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/camera_recording_name.cpp)
