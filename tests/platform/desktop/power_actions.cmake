tl_add_test(tl_power_actions_tests LABEL unit
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/after_playback_power_test.cpp
  LINKS tl_power_actions)
