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
#include "modules/tolvane_vt_avcodec/decoders/av1_vp9_decoder.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

#include <vlc_common.h>
#include <vlc_codec.h>
#include <vlc_variables.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/hwcontext.h>
}

#include "modules/shared/plugin_pin.h"
#include "modules/shared/buffer_picture_context.h"
#include "modules/tolvane_vt_avcodec/decoders/color_description.h"
#include "modules/tolvane_vt_avcodec/decoders/frame_buffer.h"

namespace {

constexpr char kFailedVariable[] = "tolvane-vt-avcodec-failed";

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

}  // namespace

int OpenAv1Vp9Decoder(vlc_object_t* object) {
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

  const bool software_test = var_InheritBool(dec, kAv1Vp9SoftwareTest);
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
  sys->fail_at_packet = var_InheritInteger(dec, kAv1Vp9FailAtPacket);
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

void CloseAv1Vp9Decoder(vlc_object_t* object) {
  auto* dec = reinterpret_cast<decoder_t*>(object);
  FreeState(dec->p_sys);
}
