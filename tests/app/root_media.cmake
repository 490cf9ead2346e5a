tl_add_test(tl_app_stopping_players_tests LABEL unit
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/stopping_remote_players_test.cpp
  LINKS tl_app_exit_watchdog tl_desktop_services)
