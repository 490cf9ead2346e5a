// The decoder plug-in, libtolvane_vt_avcodec_plugin.so: its modules, registered here, each
// in the folder of its role. The program and the tests load them by these names.
//
// decoders/: modules that decode, or set up the core's decoders for one kind of stream
//   "tolvane_vt_avcodec"   AV1 and VP9 on a VA-API device, into our pixel buffers
//                          (av1_vp9_decoder.cpp; the colours and the buffers: color_description,
//                          frame_buffer)
//   "tolvane_threads"      the core's software decoders thread very large pictures by slices
//                          (large_picture_threads_decoder.cpp)
//   "tolvane_dirac"        Dirac decoded into FFmpeg's own frames (dirac_frames.cpp)
//
// decoder_wrappers/: a decoder of the core loaded inside one of ours, which mends what goes in
// or out; all open through OpenWrapper (inner_decoder.h)
//   "tolvane_subs"         text subtitles with the cue a seek lands in (subtitle_carry_decoder.cpp)
//   "tolvane_ass"          ASS/SSA held to bounds before libass draws them (ass_bounds_decoder.cpp)
//   "tolvane_webvtt"       WebVTT cues whose stray bytes read '?' (webvtt_text_decoder.cpp)
//   "tolvane_frame_times"  the list's next decoder, with the times of its pictures
//                          (frame_times_decoder.cpp)
//   "tolvane_speex"        the Speex decoder and, as a packetizer, the Speex packetizer, flushed
//                          only once they have given something (speex_flush_guard.cpp)
//   "tolvane_sound_pieces" TTA and WavPack, whose frames last a second, handed on in pieces
//                          (sound_pieces_decoder.cpp)
//
// stream_filters/: offered every stream the core opens, each takes only the files it mends;
// the set-up they share is stream_filter_setup.h, and memory_text_stream.h for those that
// serve a whole text from memory
//   "tolvane_code_page_text"  ASS and WebVTT in a one-byte code page read as UTF-8
//                             (code_page_text_filter.cpp)
//   "tolvane_wide_text"    subtitles in UTF-16 or UTF-32 read as UTF-8 (wide_text_filter.cpp)
//   "tolvane_line_ends"    subtitles with CR line ends read with LF ones (line_end_filter.cpp)
//   "tolvane_cue_order"    SubRip, WebVTT, MicroDVD and MPL2 cues read in time order
//                          (cue_order_filter.cpp)
//   "tolvane_webvtt_bounds"  WebVTT lines and cues cut to a bound (webvtt_bounds_filter.cpp)
//   "tolvane_laces"        the lace guard: local Matroska files read without the blocks the
//                          core's reader would loop on (lace_guard_filter.cpp)
//
// The logic they use, apart from VLC's objects and tested on its own: subtitle_text/ (line
// ends, code pages, WebVTT samples and bounds, cue order, text cue bounds, the cues a seek
// lands in and the running cue read from the file), ass_bounds/ (the ASS/SSA script read and
// held to bounds) and matroska/ (the Matroska laces check, a TTA track's sample count).
#include <vlc_common.h>
#include <vlc_plugin.h>

#include "modules/tolvane_vt_avcodec/decoder_wrappers/ass_bounds_decoder.h"
#include "modules/tolvane_vt_avcodec/decoder_wrappers/frame_times_decoder.h"
#include "modules/tolvane_vt_avcodec/decoder_wrappers/sound_pieces_decoder.h"
#include "modules/tolvane_vt_avcodec/decoder_wrappers/speex_flush_guard.h"
#include "modules/tolvane_vt_avcodec/decoder_wrappers/subtitle_carry_decoder.h"
#include "modules/tolvane_vt_avcodec/decoder_wrappers/webvtt_text_decoder.h"
#include "modules/tolvane_vt_avcodec/decoders/av1_vp9_decoder.h"
#include "modules/tolvane_vt_avcodec/decoders/dirac_frames.h"
#include "modules/tolvane_vt_avcodec/decoders/large_picture_threads_decoder.h"
#include "modules/tolvane_vt_avcodec/stream_filters/code_page_text_filter.h"
#include "modules/tolvane_vt_avcodec/stream_filters/lace_guard_filter.h"
#include "modules/tolvane_vt_avcodec/stream_filters/line_end_filter.h"
#include "modules/tolvane_vt_avcodec/stream_filters/memory_text_stream.h"
#include "modules/tolvane_vt_avcodec/stream_filters/cue_order_filter.h"
#include "modules/tolvane_vt_avcodec/stream_filters/webvtt_bounds_filter.h"
#include "modules/tolvane_vt_avcodec/stream_filters/wide_text_filter.h"

vlc_module_begin()
  set_shortname("tolvane_vt_avcodec")
  set_description("FFmpeg VideoToolbox AV1/VP9 surface decoder")
  set_category(CAT_INPUT)
  set_subcategory(SUBCAT_INPUT_VCODEC)
  set_capability("video decoder", 900)
  set_callbacks(OpenAv1Vp9Decoder, CloseAv1Vp9Decoder)
  add_shortcut("tolvane_vt_avcodec")
  add_bool(kAv1Vp9SoftwareTest, false, "Decode with FFmpeg's software decoders (tests only)", nullptr,
           true)
    change_private()
  add_integer(kAv1Vp9FailAtPacket, 0, "Fail at this packet (tests only)", nullptr, true)
    change_private()
  // Used only where the decoder list names it.
  add_submodule()
    set_shortname("tolvane_subs")
    set_description("Text subtitles with the cue a seek lands in")
    set_subcategory(SUBCAT_INPUT_SCODEC)
    set_capability("spu decoder", 0)
    set_callbacks(OpenSubtitleCarry, CloseSubtitleCarry)
    add_shortcut("tolvane_subs")
  add_submodule()
    set_shortname("tolvane_threads")
    set_description("Decoding threads for very large pictures")
    set_subcategory(SUBCAT_INPUT_VCODEC)
    set_capability("video decoder", 0)
    set_callbacks(OpenLargePictureThreads, nullptr)
    add_shortcut("tolvane_threads")
  add_submodule()
    set_shortname("tolvane_dirac")
    set_description("Dirac decoded into FFmpeg's own frames")
    set_subcategory(SUBCAT_INPUT_VCODEC)
    set_capability("video decoder", 0)
    set_callbacks(OpenDiracFrames, nullptr)
    add_shortcut("tolvane_dirac")
  // First in the decoder list: takes only a player that keeps the times of its pictures.
  add_submodule()
    set_shortname("tolvane_frame_times")
    set_description("The decoder the list names next, with the times of its pictures")
    set_subcategory(SUBCAT_INPUT_VCODEC)
    set_capability("video decoder", 0)
    set_callbacks(OpenFrameTimes, CloseFrameTimes)
    add_shortcut("tolvane_frame_times")
  // Ahead of the core's Speex decoder among those the list leaves to their priority.
  add_submodule()
    set_shortname("tolvane_speex")
    set_description("Speex audio flushed only once it has decoded")
    set_subcategory(SUBCAT_INPUT_ACODEC)
    set_capability("audio decoder", 101)
    set_callbacks(OpenSpeexFlushGuard, CloseSpeexFlushGuard)
    add_shortcut("tolvane_speex")
  // Used only where the decoder list names it.
  add_submodule()
    set_shortname("tolvane_sound_pieces")
    set_description("Sound of frames a second long handed on in pieces")
    set_subcategory(SUBCAT_INPUT_ACODEC)
    set_capability("audio decoder", 0)
    set_callbacks(OpenSoundPieces, CloseSoundPieces)
    add_shortcut("tolvane_sound_pieces")
  // Ahead of the core's Speex packetizer, which a Matroska file's Speex track goes through.
  add_submodule()
    set_shortname("tolvane_speex")
    set_description("Speex packets flushed only once some were given")
    set_subcategory(SUBCAT_INPUT_ACODEC)
    set_capability("packetizer", 101)
    set_callbacks(OpenSpeexPacketizerGuard, CloseSpeexPacketizerGuard)
    add_shortcut("tolvane_speex")
  // Used only where the decoder list names it.
  add_submodule()
    set_shortname("tolvane_ass")
    set_description("ASS/SSA subtitles held to bounds")
    set_subcategory(SUBCAT_INPUT_SCODEC)
    set_capability("spu decoder", 0)
    set_callbacks(OpenAssBounds, CloseAssBounds)
    add_shortcut("tolvane_ass")
  // Offered every stream; takes only text subtitle files with CR line ends.
  add_submodule()
    set_shortname("tolvane_line_ends")
    set_description("Text subtitles with CR line ends read with LF ones")
    set_subcategory(SUBCAT_INPUT_STREAM_FILTER)
    set_capability("stream_filter", 30)
    set_callbacks(OpenLineEndFilter, CloseLineEndFilter)
    add_shortcut("tolvane_line_ends")
  // Offered every stream ahead of the line-end filter; takes only text subtitle files in
  // UTF-16 or UTF-32.
  add_submodule()
    set_shortname("tolvane_wide_text")
    set_description("Text subtitles in UTF-16 or UTF-32 read as UTF-8")
    set_subcategory(SUBCAT_INPUT_STREAM_FILTER)
    set_capability("stream_filter", 31)
    set_callbacks(OpenWideTextFilter, CloseMemoryTextFilter)
    add_shortcut("tolvane_wide_text")
  // Offered every stream after the line ends; takes only text subtitle files with cues out of
  // order.
  add_submodule()
    set_shortname("tolvane_cue_order")
    set_description("Subtitle cues read in time order")
    set_subcategory(SUBCAT_INPUT_STREAM_FILTER)
    set_capability("stream_filter", 29)
    set_callbacks(OpenCueOrderFilter, CloseMemoryTextFilter)
    add_shortcut("tolvane_cue_order")
  // Offered every stream after the line ends; takes only WebVTT files with lines or cues too
  // long for the core.
  add_submodule()
    set_shortname("tolvane_webvtt_bounds")
    set_description("WebVTT lines and cues cut to a bound")
    set_subcategory(SUBCAT_INPUT_STREAM_FILTER)
    set_capability("stream_filter", 28)
    set_callbacks(OpenWebVttBoundsFilter, CloseMemoryTextFilter)
    add_shortcut("tolvane_webvtt_bounds")
  // Ahead of the core's WebVTT decoder among those the list leaves to their priority.
  add_submodule()
    set_shortname("tolvane_webvtt")
    set_description("WebVTT cues whose text is no UTF-8 shown as SubRip lines are")
    set_subcategory(SUBCAT_INPUT_SCODEC)
    set_capability("spu decoder", 11)
    set_callbacks(OpenWebVttText, CloseWebVttText)
    add_shortcut("tolvane_webvtt")
  // Offered every stream; takes only local Matroska and WebM files.
  add_submodule()
    set_shortname("tolvane_laces")
    set_description("Matroska blocks whose lacing the reader would loop on hidden")
    set_subcategory(SUBCAT_INPUT_STREAM_FILTER)
    set_capability("stream_filter", 20)
    set_callbacks(OpenLaceGuardFilter, CloseLaceGuardFilter)
    add_shortcut("tolvane_laces")
  // Offered every stream ahead of the wide text filter; takes only ASS/SSA and WebVTT files
  // in a one-byte code page.
  add_submodule()
    set_shortname("tolvane_code_page_text")
    set_description("ASS and WebVTT subtitles in a code page read as UTF-8")
    set_subcategory(SUBCAT_INPUT_STREAM_FILTER)
    set_capability("stream_filter", 32)
    set_callbacks(OpenCodePageTextFilter, CloseMemoryTextFilter)
    add_shortcut("tolvane_code_page_text")
vlc_module_end()
