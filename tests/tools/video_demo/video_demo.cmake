# The video demo program under a private X server.
tl_add_test(tl_video_demo_gui_tests LABEL gui
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/video_demo_gui_test.cpp)
add_dependencies(tl_video_demo_gui_tests tolvane-video-demo)
