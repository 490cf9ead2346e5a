tl_add_test(tl_sdl_playback_inhibition_tests LABEL unit
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/sdl_playback_inhibition_test.cpp
  LINKS tl_sdl_playback_inhibition)
