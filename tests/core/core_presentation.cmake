tl_add_test(tl_core_presentation_tests LABEL unit
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/streaming_location_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/playback_feedback_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/time_presentation_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/panel_presentation_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/playback_panels_allocation_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/picture_settings_presentation_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/playback_info_text_test.cpp
  LINKS tl_core_presentation tl_form_test_support)
