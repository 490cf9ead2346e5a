# The decoder plug-in, libtolvane_vt_avcodec_plugin.so: AV1/VP9, the text subtitles with the
# cue a seek lands in or a track is switched on in, the decoding threads for very large
# pictures, Dirac decoded into FFmpeg's own frames, Speex audio whose decoder and packetizer
# are flushed only once they have given something, subtitle files with CR line ends read with
# LF ones and in UTF-16 or UTF-32 read as UTF-8, Matroska files read without the blocks their
# reader would loop on, ASS/SSA subtitles held to bounds, the times of the pictures for a
# player that keeps them, WebVTT cues whose text is no UTF-8 shown with '?' for its stray
# bytes, WebVTT files with lines or cues too long for the core read with them cut, SubRip files
# whose cues are out of time order read in order, and ASS and WebVTT files in a one-byte code
# page read as UTF-8.
tl_add_library(tl_vt_avcodec
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/tolvane_vt_avcodec/ass_bounds/ass_admission.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tolvane_vt_avcodec/ass_bounds/ass_bounds.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tolvane_vt_avcodec/ass_bounds/ass_event_text.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tolvane_vt_avcodec/ass_bounds/ass_numbers.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tolvane_vt_avcodec/ass_bounds/ass_script.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tolvane_vt_avcodec/subtitle_text/code_page_text.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tolvane_vt_avcodec/decoders/color_description.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tolvane_vt_avcodec/decoders/frame_buffer.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tolvane_vt_avcodec/decoders/large_picture_threads.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tolvane_vt_avcodec/subtitle_text/line_ends.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tolvane_vt_avcodec/matroska/matroska_laces.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tolvane_vt_avcodec/subtitle_text/running_cue_reader.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tolvane_vt_avcodec/subtitle_text/subtitle_carry.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tolvane_vt_avcodec/subtitle_text/webvtt_sample.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tolvane_vt_avcodec/subtitle_text/webvtt_bounds.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tolvane_vt_avcodec/subtitle_text/subrip_order.cpp
  LINKS tl_pixel_buffer tl_text_primitives
  PKG vlc-plugin libavformat libavcodec libavutil)
target_compile_definitions(tl_vt_avcodec PRIVATE MODULE_STRING="tolvane_vt_avcodec")
tl_add_vlc_plugin(tolvane_vt_avcodec
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/tolvane_vt_avcodec/vt_avcodec.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tolvane_vt_avcodec/decoders/av1_vp9_decoder.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tolvane_vt_avcodec/decoders/large_picture_threads_decoder.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tolvane_vt_avcodec/decoder_wrappers/subtitle_carry_decoder.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tolvane_vt_avcodec/decoder_wrappers/ass_bounds_decoder.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tolvane_vt_avcodec/stream_filters/line_end_filter.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tolvane_vt_avcodec/stream_filters/wide_text_filter.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tolvane_vt_avcodec/stream_filters/code_page_text_filter.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tolvane_vt_avcodec/stream_filters/lace_guard_filter.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tolvane_vt_avcodec/decoder_wrappers/speex_flush_guard.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tolvane_vt_avcodec/decoders/dirac_frames.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tolvane_vt_avcodec/decoder_wrappers/frame_times_decoder.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tolvane_vt_avcodec/decoder_wrappers/inner_decoder.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tolvane_vt_avcodec/decoder_wrappers/webvtt_text_decoder.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tolvane_vt_avcodec/stream_filters/webvtt_bounds_filter.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tolvane_vt_avcodec/stream_filters/subrip_order_filter.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tolvane_vt_avcodec/stream_filters/memory_text_stream.cpp
  LINKS tl_vt_avcodec tl_vlc_plugin_support tl_pixel_buffer
  PKG libavformat libavcodec libavutil)
