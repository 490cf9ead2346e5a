tl_add_test(tl_core_actions_tests LABEL unit
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/fmx_action_controller_test.cpp
  LINKS tl_core_actions tl_asset_test_support)
