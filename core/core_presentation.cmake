# What the user sees of playback: feedback and failure texts, time texts, the panels'
# controls, colour and subtitle settings, and the media information text.
tl_add_library(tl_core_presentation
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/streaming_location.cpp
    ${CMAKE_CURRENT_LIST_DIR}/playback_feedback.cpp
    ${CMAKE_CURRENT_LIST_DIR}/time_presentation.cpp
    ${CMAKE_CURRENT_LIST_DIR}/panel_presentation.cpp
    ${CMAKE_CURRENT_LIST_DIR}/picture_settings_presentation.cpp
    ${CMAKE_CURRENT_LIST_DIR}/playback_info_text.cpp
  LINKS tl_player_state tl_form tl_settings tl_text_primitives)
