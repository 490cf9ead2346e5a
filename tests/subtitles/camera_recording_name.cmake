tl_add_test(tl_camera_recording_name_tests LABEL unit
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/camera_recording_name_test.cpp
  LINKS tl_camera_recording_name)
