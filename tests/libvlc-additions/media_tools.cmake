# Unit tests of the media tools' parts (no playback library needed).
tl_add_test(tl_media_tool_parts_tests LABEL unit
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/subrip_text_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/matroska_check_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/audio_sample_energy_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/voice_mix_graph_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/media_file_checks_test.cpp
  LINKS tl_media_tool_parts)
