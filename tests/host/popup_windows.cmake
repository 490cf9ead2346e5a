# Popup-menu windows on a private X server.
tl_add_test(tl_host_popup_windows_gui_tests LABEL gui
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/sdl_popup_windows_gui_test.cpp
  LINKS tl_host_popup_windows tl_asset_test_support)
tl_add_test(tl_host_popup_menu_picture_gui_tests LABEL gui
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/popup_menu_picture_gui_test.cpp
  LINKS tl_host_popup_windows tl_asset_test_support tl_scene_renderer)
