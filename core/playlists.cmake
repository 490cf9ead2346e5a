# Playlist documents, the playlist controller and the list panel's presentation and geometry.
tl_add_library(tl_core_playlists
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/network_address.cpp
    ${CMAKE_CURRENT_LIST_DIR}/playlist_documents.cpp
    ${CMAKE_CURRENT_LIST_DIR}/playlist_controller.cpp
    ${CMAKE_CURRENT_LIST_DIR}/playlist_panel_logic.cpp)
