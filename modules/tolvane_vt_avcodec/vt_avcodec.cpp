// tolvane_vt_avcodec: AV1 and VP9 on a hardware decoding device, emitting pictures that
// carry our pixel buffers, so the surface output hands them on without a copy. It never
// falls back to software itself: on a failure it marks the decoder object and asks the
// core to reload, and the next module of the codec list decodes, the failed block
// included.
//
// On Linux the device is VA-API (FFmpeg's "vaapi" device) in place of VideoToolbox, and
// decoded surfaces are transferred into our buffers. Where no VA-API device opens, the
// module declines and VLC's own decoders take over. For tests, the private option
// "tl-vt-avcodec-software-test" puts FFmpeg's software decoders ("vp9", "libdav1d") in the
// device's place; that mode never writes the hardware confirmation line.
//
// The plug-in also carries "tolvane_subs" (text subtitles), "tolvane_threads" (how the core's
// software decoders thread very large pictures) and "tolvane_dirac" (Dirac decoded into
// FFmpeg's own frames), each used only where the decoder list names it, "tolvane_speex" (the
// core's Speex decoder and packetizer, flushed only once they have given something),
// "tolvane_webvtt" (the core's WebVTT decoder, given cue texts whose stray bytes read '?') and
// the stream filters "tolvane_wide_text" (subtitle files in UTF-16 or UTF-32),
// "tolvane_line_ends" (subtitle files with CR line ends), "tolvane_laces" (Matroska blocks the
// core's reader would loop on, hidden) and "tolvane_cue_order" (SubRip files whose cues are
// out of time order).
#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <new>

#include <vlc_common.h>
#include <vlc_codec.h>
#include <vlc_plugin.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/hwcontext.h>
}

#include "modules/shared/plugin_pin.h"
#include "modules/shared/buffer_picture_context.h"
#include "modules/tolvane_vt_avcodec/decoder_wrappers/ass_bounds_decoder.h"
#include "modules/tolvane_vt_avcodec/stream_filters/code_page_text_filter.h"
#include "modules/tolvane_vt_avcodec/decoders/color_description.h"
#include "modules/tolvane_vt_avcodec/decoders/dirac_frames.h"
#include "modules/tolvane_vt_avcodec/decoder_wrappers/frame_times_decoder.h"
#include "modules/tolvane_vt_avcodec/decoders/frame_buffer.h"
#include "modules/tolvane_vt_avcodec/stream_filters/lace_guard_filter.h"
#include "modules/tolvane_vt_avcodec/decoders/large_picture_threads.h"
#include "modules/tolvane_vt_avcodec/stream_filters/line_end_filter.h"
#include "modules/tolvane_vt_avcodec/stream_filters/subrip_order_filter.h"
#include "modules/tolvane_vt_avcodec/stream_filters/webvtt_bounds_filter.h"
#include "modules/tolvane_vt_avcodec/decoder_wrappers/webvtt_text_decoder.h"
#include "modules/tolvane_vt_avcodec/decoder_wrappers/speex_flush_guard.h"
#include "modules/tolvane_vt_avcodec/decoder_wrappers/subtitle_carry_decoder.h"
#include "modules/tolvane_vt_avcodec/stream_filters/wide_text_filter.h"

namespace {

constexpr char kFailedVariable[] = "tolvane-vt-avcodec-failed";
constexpr char kSoftwareTest[] = "tl-vt-avcodec-software-test";
constexpr char kFailAtPacket[] = "tl-vt-avcodec-fail-at-packet";

}  // namespace

struct decoder_sys_t {
  AVCodecContext* context = nullptr;
  AVFrame* frame = nullptr;
  // CPU copy of a device frame; unused in the software test mode.
  AVFrame* transferred = nullptr;
  bool verified = false;
  bool software_test = false;
  // Packets sent so far and the packet whose sending is made to fail (0: none); tests only.
  int64_t packets = 0;
  int64_t fail_at_packet = 0;
};

namespace {

AVPixelFormat PickDeviceFormat(AVCodecContext*, const AVPixelFormat* offered) {
  for (const AVPixelFormat* f = offered; *f != AV_PIX_FMT_NONE; ++f) {
    if (*f == AV_PIX_FMT_VAAPI) return *f;
  }
  return AV_PIX_FMT_NONE;  // never a software format of FFmpeg's own choosing
}

void FreeState(decoder_sys_t* sys) {
  if (sys == nullptr) return;
  av_frame_free(&sys->transferred);
  av_frame_free(&sys->frame);
  avcodec_free_context(&sys->context);
  delete sys;
}

// The next decoded frames to the core. 0 when FFmpeg has nothing more, else a negative
// error, which the caller turns into a reload.
int Receive(decoder_t* dec) {
  decoder_sys_t* sys = dec->p_sys;
  for (;;) {
    int status = avcodec_receive_frame(sys->context, sys->frame);
    if (status == AVERROR(EAGAIN) || status == AVERROR_EOF) return 0;
    if (status < 0) return status;

    const AVFrame* cpu = sys->frame;
    if (!sys->software_test) {
      if (sys->frame->format != AV_PIX_FMT_VAAPI) {
        av_frame_unref(sys->frame);
        return AVERROR(EINVAL);
      }
      av_frame_unref(sys->transferred);
      if (av_hwframe_transfer_data(sys->transferred, sys->frame, 0) < 0 ||
          av_frame_copy_props(sys->transferred, sys->frame) < 0) {
        av_frame_unref(sys->frame);
        return AVERROR(EINVAL);
      }
      cpu = sys->transferred;
    }
    const uint32_t format = tl::vlc_plugins::BufferFormatForFrame(cpu->format, cpu->color_range);
    if (format == 0) {
      av_frame_unref(sys->frame);
      return AVERROR(ENOSYS);
    }
    tl::platform::PixelBufferRef buffer = tl::vlc_plugins::BufferFromFrame(*cpu);
    if (!buffer) {
      av_frame_unref(sys->frame);
      return AVERROR(ENOMEM);
    }

    const vlc_fourcc_t chroma =
        tl::platform::IsTenBit(format) ? VLC_CODEC_CVPX_P010 : VLC_CODEC_CVPX_NV12;
    video_format_t& out = dec->fmt_out.video;
    dec->fmt_out.i_codec = chroma;
    out.i_chroma = chroma;
    out.i_width = out.i_visible_width = buffer->width();
    out.i_height = out.i_visible_height = buffer->height();
    out.i_x_offset = out.i_y_offset = 0;
    if (sys->frame->sample_aspect_ratio.num > 0 && sys->frame->sample_aspect_ratio.den > 0) {
      out.i_sar_num = static_cast<unsigned>(sys->frame->sample_aspect_ratio.num);
      out.i_sar_den = static_cast<unsigned>(sys->frame->sample_aspect_ratio.den);
    }
    if (decoder_UpdateVideoFormat(dec) != 0) {
      av_frame_unref(sys->frame);
      return AVERROR(EINVAL);
    }
    picture_t* picture = decoder_NewPicture(dec);
    if (picture == nullptr) {
      av_frame_unref(sys->frame);
      return AVERROR(ENOMEM);
    }
    if (!tl::vlc_plugins::AttachPixelBuffer(picture, std::move(buffer))) {
      picture_Release(picture);
      av_frame_unref(sys->frame);
      return AVERROR(ENOMEM);
    }
    const int64_t timestamp = sys->frame->best_effort_timestamp;
    picture->date = timestamp == AV_NOPTS_VALUE ? VLC_TS_INVALID : timestamp + 1;
    picture->b_progressive = true;
    if (!sys->verified) {
      if (sys->software_test) {
        msg_Info(dec, "Tolvane software test decode (FFmpeg %s)", sys->context->codec->name);
      } else {
        msg_Info(dec, "Tolvane verified hardware VideoToolbox (FFmpeg %s)",
                 sys->context->codec->name);
      }
      sys->verified = true;
    }
    av_frame_unref(sys->frame);
    decoder_QueueVideo(dec, picture);
  }
}

int Fail(decoder_t* dec, int code) {
  msg_Warn(dec, "VideoToolbox AV1/VP9 failed (%d); reloading the decoder according to policy",
           code);
  var_Create(dec, kFailedVariable, VLC_VAR_BOOL);
  return VLCDEC_RELOAD;  // the block stays with the core for the next decoder
}

int Decode(decoder_t* dec, block_t* block) {
  decoder_sys_t* sys = dec->p_sys;
  if (block != nullptr && (block->i_flags & BLOCK_FLAG_CORRUPTED)) {
    block_Release(block);
    return VLCDEC_SUCCESS;
  }
  AVPacket* packet = nullptr;
  if (block != nullptr) {
    packet = av_packet_alloc();
    if (packet == nullptr || block->i_buffer > INT_MAX ||
        av_new_packet(packet, static_cast<int>(block->i_buffer)) < 0) {
      av_packet_free(&packet);
      block_Release(block);
      return VLC_EGENERIC;
    }
    std::memcpy(packet->data, block->p_buffer, block->i_buffer);
    packet->dts = block->i_dts > VLC_TS_INVALID ? block->i_dts - 1 : AV_NOPTS_VALUE;
    // AV1 and VP9 show frames in decoding order, and the MP4 reader dates AV1 samples by
    // their decoding time only: FFmpeg's dav1d wrapper would hand such pictures out undated.
    packet->pts = block->i_pts > VLC_TS_INVALID ? block->i_pts - 1 : packet->dts;
    packet->duration = block->i_length;
    if (block->i_flags & BLOCK_FLAG_TYPE_I) packet->flags |= AV_PKT_FLAG_KEY;
  }

  int status;
  if (block != nullptr && sys->fail_at_packet > 0 && ++sys->packets == sys->fail_at_packet) {
    status = AVERROR(EIO);  // injected by a test
  } else {
    status = avcodec_send_packet(sys->context, packet);
    if (status == AVERROR(EAGAIN)) {
      status = Receive(dec);
      if (status == 0) status = avcodec_send_packet(sys->context, packet);
    }
  }
  av_packet_free(&packet);
  if (status < 0 && status != AVERROR_EOF) return Fail(dec, status);
  if (int received = Receive(dec); received < 0) return Fail(dec, received);
  if (block != nullptr) block_Release(block);
  return VLCDEC_SUCCESS;
}

void Flush(decoder_t* dec) { avcodec_flush_buffers(dec->p_sys->context); }

// The device stands in for VideoToolbox's hardware check: a VA-API device that opens and
// a decoder that can use it. Null when there is none.
AVBufferRef* OpenDevice(const AVCodec* codec) {
  bool usable = false;
  for (int i = 0;; ++i) {
    const AVCodecHWConfig* config = avcodec_get_hw_config(codec, i);
    if (config == nullptr) break;
    if (config->device_type == AV_HWDEVICE_TYPE_VAAPI &&
        (config->methods & AV_CODEC_HW_CONFIG_METHOD_HW_DEVICE_CTX)) {
      usable = true;
    }
  }
  AVBufferRef* device = nullptr;
  if (!usable || av_hwdevice_ctx_create(&device, AV_HWDEVICE_TYPE_VAAPI, nullptr, nullptr, 0) < 0) {
    return nullptr;
  }
  return device;
}

int Open(vlc_object_t* object) {
  auto* dec = reinterpret_cast<decoder_t*>(object);
  const bool av1 = dec->fmt_in.i_codec == VLC_CODEC_AV1;
  if (!av1 && dec->fmt_in.i_codec != VLC_CODEC_VP9) return VLC_EGENERIC;
  tl::modules::PinThisPlugin();
  if (var_Type(dec, kFailedVariable) != 0) return VLC_EGENERIC;
  if (!var_InheritBool(dec, "hw-dec")) return VLC_EGENERIC;
  // Our pictures pass to the application untouched, so only our surface output can show
  // them (the stand-in for requiring a VideoToolbox decoder device), and nothing could
  // turn a rotated stream upright on the way.
  char* vout = var_InheritString(dec, "vout");
  const bool our_output = vout != nullptr && std::strncmp(vout, "tolvane_cvpx", 12) == 0;
  free(vout);
  if (!our_output || dec->fmt_in.video.orientation != ORIENT_NORMAL) return VLC_EGENERIC;

  const bool software_test = var_InheritBool(dec, kSoftwareTest);
  const char* name = software_test ? (av1 ? "libdav1d" : "vp9") : (av1 ? "av1" : "vp9");
  const AVCodec* codec = avcodec_find_decoder_by_name(name);
  if (codec == nullptr) return VLC_EGENERIC;
  AVBufferRef* device = nullptr;
  if (!software_test) {
    device = OpenDevice(codec);
    if (device == nullptr) return VLC_EGENERIC;
  }
  if (dec->fmt_in.i_extra > 0 &&
      !tl::vlc_plugins::ExtraDataSizeFits(static_cast<size_t>(dec->fmt_in.i_extra))) {
    av_buffer_unref(&device);
    return VLC_EGENERIC;
  }

  auto* sys = new (std::nothrow) decoder_sys_t();
  if (sys == nullptr) {
    av_buffer_unref(&device);
    return VLC_ENOMEM;
  }
  sys->software_test = software_test;
  sys->fail_at_packet = var_InheritInteger(dec, kFailAtPacket);
  sys->context = avcodec_alloc_context3(codec);
  sys->frame = av_frame_alloc();
  sys->transferred = av_frame_alloc();
  if (sys->context == nullptr || sys->frame == nullptr || sys->transferred == nullptr) {
    av_buffer_unref(&device);
    FreeState(sys);
    return VLC_EGENERIC;
  }
  AVCodecContext* ctx = sys->context;
  if (!software_test) ctx->get_format = PickDeviceFormat;
  ctx->pkt_timebase = AVRational{1, 1000000};  // playback core ticks are microseconds
  ctx->width = static_cast<int>(dec->fmt_in.video.i_visible_width);
  ctx->height = static_cast<int>(dec->fmt_in.video.i_visible_height);
  ctx->thread_count = 1;
  const auto color = tl::vlc_plugins::ColorDescriptionFor(dec->fmt_in.video);
  ctx->color_range = static_cast<AVColorRange>(color.range);
  ctx->colorspace = static_cast<AVColorSpace>(color.matrix);
  ctx->color_trc = static_cast<AVColorTransferCharacteristic>(color.transfer);
  ctx->color_primaries = static_cast<AVColorPrimaries>(color.primaries);
  ctx->chroma_sample_location = static_cast<AVChromaLocation>(color.chroma_location);
  if (dec->fmt_in.i_extra > 0) {
    const size_t size = static_cast<size_t>(dec->fmt_in.i_extra);
    ctx->extradata = static_cast<uint8_t*>(av_mallocz(size + AV_INPUT_BUFFER_PADDING_SIZE));
    if (ctx->extradata == nullptr) {
      av_buffer_unref(&device);
      FreeState(sys);
      return VLC_EGENERIC;
    }
    std::memcpy(ctx->extradata, dec->fmt_in.p_extra, size);
    ctx->extradata_size = static_cast<int>(size);
  }
  if (device != nullptr) ctx->hw_device_ctx = device;  // the context owns it from here
  if (avcodec_open2(ctx, codec, nullptr) < 0) {
    FreeState(sys);
    return VLC_EGENERIC;
  }

  dec->p_sys = sys;
  dec->fmt_out.i_cat = VIDEO_ES;
  video_format_Clean(&dec->fmt_out.video);
  dec->fmt_out.video = dec->fmt_in.video;
  dec->fmt_out.video.p_palette = nullptr;
  dec->pf_decode = Decode;
  dec->pf_flush = Flush;
  return VLC_SUCCESS;
}

void Close(vlc_object_t* object) {
  auto* dec = reinterpret_cast<decoder_t*>(object);
  FreeState(dec->p_sys);
}

// Named in the decoder list just before the core's software decoders: decodes nothing, but
// leaves on the decoder object how they thread a stream of very large pictures (their own
// settings otherwise): one picture at a time, its slices among the threads.
int OpenLargePictureThreads(vlc_object_t* object) {
  auto* dec = reinterpret_cast<decoder_t*>(object);
  if (dec->fmt_in.i_cat != VIDEO_ES) return VLC_EGENERIC;
  const video_format_t& video = dec->fmt_in.video;
  if (!tl::vlc_plugins::DecodesOnePictureAtATime(std::max(video.i_width, video.i_visible_width),
                                                 std::max(video.i_height, video.i_visible_height))) {
    return VLC_EGENERIC;
  }
  if (var_Create(dec, "avcodec-options", VLC_VAR_STRING) == VLC_SUCCESS) {
    var_SetString(dec, "avcodec-options", "{thread_type=slice}");
  }
  if (var_Create(dec, "dav1d-thread-frames", VLC_VAR_INTEGER) == VLC_SUCCESS) {
    var_SetInteger(dec, "dav1d-thread-frames", 1);
  }
  return VLC_EGENERIC;
}

}  // namespace

vlc_module_begin()
  set_shortname("tolvane_vt_avcodec")
  set_description("FFmpeg VideoToolbox AV1/VP9 surface decoder")
  set_category(CAT_INPUT)
  set_subcategory(SUBCAT_INPUT_VCODEC)
  set_capability("video decoder", 900)
  set_callbacks(Open, Close)
  add_shortcut("tolvane_vt_avcodec")
  add_bool(kSoftwareTest, false, "Decode with FFmpeg's software decoders (tests only)", nullptr,
           true)
    change_private()
  add_integer(kFailAtPacket, 0, "Fail at this packet (tests only)", nullptr, true)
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
    set_callbacks(OpenWideTextFilter, CloseWideTextFilter)
    add_shortcut("tolvane_wide_text")
  // Offered every stream after the line ends; takes only SubRip files with cues out of order.
  add_submodule()
    set_shortname("tolvane_cue_order")
    set_description("SubRip cues read in time order")
    set_subcategory(SUBCAT_INPUT_STREAM_FILTER)
    set_capability("stream_filter", 29)
    set_callbacks(OpenCueOrderFilter, CloseCueOrderFilter)
    add_shortcut("tolvane_cue_order")
  // Offered every stream after the line ends; takes only WebVTT files with lines or cues too
  // long for the core.
  add_submodule()
    set_shortname("tolvane_webvtt_bounds")
    set_description("WebVTT lines and cues cut to a bound")
    set_subcategory(SUBCAT_INPUT_STREAM_FILTER)
    set_capability("stream_filter", 28)
    set_callbacks(OpenWebVttBoundsFilter, CloseWebVttBoundsFilter)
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
    set_callbacks(OpenCodePageTextFilter, CloseCodePageTextFilter)
    add_shortcut("tolvane_code_page_text")
vlc_module_end()
