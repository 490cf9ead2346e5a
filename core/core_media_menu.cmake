# The media menu model: dynamic rows, check marks and host capabilities on menu copies.
# Track languages become flags through the playback library layer's language codes.
tl_add_library(tl_core_menus
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/popup_menu_model.cpp
  LINKS tl_core_menu_commands tl_player_state tl_settings tl_vlc_lib)
