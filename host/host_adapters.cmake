# The adapters the core calls back into: the playback host, the URL host and the panel effects.
tl_add_library(tl_host_adapters
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/playback_host.cpp
    ${CMAKE_CURRENT_LIST_DIR}/filesystem_url_host.cpp
    ${CMAKE_CURRENT_LIST_DIR}/sdl_panel_actions.cpp
  LINKS tl_shared_fmx_ui tl_player_state tl_core_osd tl_core_shared tl_settings tl_text_primitives tl_lector_presenter)
