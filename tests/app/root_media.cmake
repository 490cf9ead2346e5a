tl_add_test(tl_app_stopping_players_tests LABEL unit
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/stopping_remote_players_test.cpp
  LINKS tl_app_exit_watchdog tl_desktop_services)

tl_add_test(tl_app_countdown_tests LABEL unit
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/after_playback_countdown_test.cpp
  LINKS tl_app_countdown)

tl_add_test(tl_app_drops_tests LABEL unit
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/dropped_files_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/new_instance_test.cpp
  LINKS tl_app_drops)

tl_add_test(tl_app_snapshot_tests LABEL unit
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/snapshot_test.cpp
  LINKS tl_app_snapshot)

tl_add_test(tl_app_menu_commands_tests LABEL unit
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/host_menu_commands_test.cpp
  LINKS tl_app_menu_commands)
