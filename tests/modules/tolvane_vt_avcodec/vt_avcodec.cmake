tl_add_test(tl_vt_avcodec_tests LABEL unit
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/decoders/vt_avcodec_units_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/subtitle_text/subtitle_carry_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/subtitle_text/cue_text_bounds_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/subtitle_text/line_ends_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/subtitle_text/webvtt_sample_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/subtitle_text/code_page_text_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/subtitle_text/webvtt_bounds_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/subtitle_text/cue_order_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/matroska/matroska_laces_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/matroska/tta_length_test.cpp
  LINKS tl_vt_avcodec tl_pixel_buffer)
target_compile_definitions(tl_vt_avcodec_tests PRIVATE MODULE_STRING="tolvane_tests")
tl_add_test(tl_vt_avcodec_integration_tests LABEL integration
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/vt_avcodec_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/../frame_recorder.cpp
    ${CMAKE_CURRENT_LIST_DIR}/subtitle_text/running_cue_reader_test.cpp
  LINKS tl_vlc_test_player tl_pixel_buffer tl_vt_avcodec)
