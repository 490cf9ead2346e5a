tl_add_test(tl_core_playlists_tests LABEL unit
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/playlist_documents_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/playlist_controller_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/playlist_panel_logic_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/playlist_panel_scene_test.cpp
  LINKS tl_core_playlist_panel tl_form_test_support tl_file_primitives)
