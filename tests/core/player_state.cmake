tl_add_test(tl_player_state_tests LABEL unit
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/player_state_test.cpp
  LINKS tl_player_state)
