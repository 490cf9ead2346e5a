# The decoder plug-in, libtolvane_vt_avcodec_plugin.so: the AV1/VP9 decoder and, beside it, the
# decoders, decoder wrappers and stream filters that mend what the playback core makes of
# hostile or unusual media. tolvane_vt_avcodec/vt_avcodec.cpp registers them and says which
# file holds which.
#
# The logic they use, built and tested apart from VLC's objects.
tl_add_library(tl_vt_avcodec
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/tolvane_vt_avcodec/ass_bounds/ass_admission.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tolvane_vt_avcodec/ass_bounds/ass_bounds.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tolvane_vt_avcodec/ass_bounds/ass_event_text.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tolvane_vt_avcodec/ass_bounds/ass_numbers.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tolvane_vt_avcodec/ass_bounds/ass_script.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tolvane_vt_avcodec/decoders/color_description.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tolvane_vt_avcodec/decoders/frame_buffer.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tolvane_vt_avcodec/decoders/large_picture_threads.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tolvane_vt_avcodec/matroska/matroska_laces.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tolvane_vt_avcodec/matroska/tta_length.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tolvane_vt_avcodec/subtitle_text/code_page_text.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tolvane_vt_avcodec/subtitle_text/cue_text_bounds.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tolvane_vt_avcodec/subtitle_text/line_ends.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tolvane_vt_avcodec/subtitle_text/running_cue_reader.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tolvane_vt_avcodec/subtitle_text/cue_order.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tolvane_vt_avcodec/subtitle_text/subtitle_carry.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tolvane_vt_avcodec/subtitle_text/webvtt_bounds.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tolvane_vt_avcodec/subtitle_text/webvtt_sample.cpp
  LINKS tl_pixel_buffer tl_text_primitives
  PKG vlc-plugin libavformat libavcodec libavutil)
target_compile_definitions(tl_vt_avcodec PRIVATE MODULE_STRING="tolvane_vt_avcodec")
# The modules, by role.
tl_add_vlc_plugin(tolvane_vt_avcodec
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/tolvane_vt_avcodec/vt_avcodec.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tolvane_vt_avcodec/decoders/av1_vp9_decoder.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tolvane_vt_avcodec/decoders/dirac_frames.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tolvane_vt_avcodec/decoders/large_picture_threads_decoder.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tolvane_vt_avcodec/decoder_wrappers/inner_decoder.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tolvane_vt_avcodec/decoder_wrappers/ass_bounds_decoder.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tolvane_vt_avcodec/decoder_wrappers/frame_times_decoder.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tolvane_vt_avcodec/decoder_wrappers/sound_pieces_decoder.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tolvane_vt_avcodec/decoder_wrappers/speex_flush_guard.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tolvane_vt_avcodec/decoder_wrappers/subtitle_carry_decoder.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tolvane_vt_avcodec/decoder_wrappers/webvtt_text_decoder.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tolvane_vt_avcodec/stream_filters/stream_filter_setup.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tolvane_vt_avcodec/stream_filters/memory_text_stream.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tolvane_vt_avcodec/stream_filters/code_page_text_filter.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tolvane_vt_avcodec/stream_filters/lace_guard_filter.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tolvane_vt_avcodec/stream_filters/line_end_filter.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tolvane_vt_avcodec/stream_filters/cue_order_filter.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tolvane_vt_avcodec/stream_filters/webvtt_bounds_filter.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tolvane_vt_avcodec/stream_filters/wide_text_filter.cpp
  LINKS tl_vt_avcodec tl_vlc_plugin_support tl_pixel_buffer
  PKG libavformat libavcodec libavutil)
