// Mixing of an AI voice into a movie's audio track, whole or by segments, with an
// adaptive voice boost that follows the movie's loudness; AAC 48 kHz output.
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <string>

extern "C" {
#include <libavfilter/buffersink.h>
#include <libavfilter/buffersrc.h>
#include <libavutil/channel_layout.h>
#include <libavutil/error.h>
#include <libavutil/mathematics.h>
#include <libavutil/opt.h>
}

#include "libvlc-additions/audio_input.h"
#include "libvlc-additions/audio_sample_energy.h"
#include "libvlc-additions/c_numeric_locale.h"
#include "libvlc-additions/media_file_checks.h"
#include "libvlc-additions/tolvane_media_tools.h"
#include "libvlc-additions/voice_mix_graph.h"

namespace tolvane::media {
namespace {

constexpr int kOutputRate = 48000;
constexpr int kUnitSamples = 1024;
constexpr int64_t kBitRate = 192000;
// The largest start unit whose sample position still fits in 64 bits: (2^53 - 1) * 1024 is 2^63 -
// 1024.
constexpr int64_t kMaxStartUnit = 9007199254740991;  // 2^53 - 1
constexpr char kVoiceTitle[] = "Tolvane VUV";
// Time constants in seconds for one-pole smoothing. A frame of 1024 samples at 48000 Hz lasts
// 0.0213 s, so it moves the envelope 23% of the way up to a louder level, but only about 5% of the
// way down to a quieter one.
constexpr double kEnvelopeAttackS = 0.08;
constexpr double kEnvelopeReleaseS = 0.45;
constexpr double kBoostAttackS = 0.08;
constexpr double kBoostReleaseS = 0.4;
constexpr double kBoostSlope = 0.35;
constexpr double kBoostHeadroomDb = 3;

// One side of the mix, from its file to its graph source. ended stops the reading and
// source_closed records that the source got its end mark; they are separate because Setup can end
// the voice before its source exists.
struct MixInput {
  AudioInput audio;
  int64_t position_us = 0;  // total duration of the frames pushed so far
  bool ended = false;
  bool ranged = false;
  int64_t range_start_us = 0;
  int64_t range_end_us = 0;
  // Compared with packet times before decoding, while range_start_us and range_end_us trim the
  // decoded frames.
  int64_t cutoff_us = 0;
  AVFilterContext* source = nullptr;
  bool source_closed = false;
  ChannelWeights weights;
};

// The caller's arguments unchanged. Field order matters, since the exported function fills it by
// position; the strings are borrowed and must live until the mix has run.
struct MixRequest {
  const char* movie_path;
  const char* voice_path;
  const char* out_path;
  int movie_audio_index;
  int channels;
  float voice_gain;
  float movie_gain;
  float threshold_db;
  float max_boost_db;
  const char* language;
  int64_t start_frame;
  int64_t length_frames;
  int64_t preroll_frames;
  libvlc_tolvane_progress_cb progress;
  void* user;
};

// A product too large for 64 bits becomes INT64_MAX, which the range code then treats as "no end".
int64_t SaturatingUnitsToSamples(int64_t units) {
  return units > INT64_MAX / kUnitSamples ? INT64_MAX : units * kUnitSamples;
}

// INT64_MAX passes through unscaled so that "no end" survives the change of unit. One unit of 1024
// samples gives 21333 us.
int64_t SamplesToUs(int64_t samples) {
  return samples == INT64_MAX ? INT64_MAX : av_rescale(samples, 1000000, kOutputRate);
}

// One mix, to be run once. Packets are decoded and pushed into the filter graph by FeedInputOnce,
// and Drain takes mixed frames out and passes them to Encode. On the way in, movie frames update
// envelope_ and voice frames are scaled by a boost derived from it, so the order of feeding
// affects the sound.
class VoiceMix {
 public:
  explicit VoiceMix(const MixRequest& request)
      : request_(request),
        envelope_(std::pow(10.0, request.threshold_db / 10.0)) {}

  // The movie decides when the mix ends: the main loop runs until it is used up or the sample
  // limit is reached.
  int Run() {
    int r = Setup();
    if (r < 0) return r;
    while (!output_done_ && !movie_.ended) {
      // The input that is behind goes next, and a tie goes to the movie. The movie is thus fed
      // first, and the envelope has already heard it when the voice for the same moment is
      // boosted.
      MixInput& in = (!voice_.ended && voice_.position_us < movie_.position_us) ? voice_ : movie_;
      if ((r = FeedInputOnce(in)) < 0) return r;
      if ((r = Drain()) < 0) return r;
    }
    // The movie may end while the voice is still behind it. The voice is fed up to the movie's end
    // and then closed, without reading the rest of a longer voice file.
    if (!output_done_ && !voice_.ended) {
      while (!voice_.ended && voice_.position_us < movie_.position_us) {
        if ((r = FeedInputOnce(voice_)) < 0) return r;
        if ((r = Drain()) < 0) return r;
      }
      if (!voice_.ended) {
        if ((r = EndInput(voice_)) < 0) return r;
      }
    }
    // The graph is emptied before the encoder gets its null frame, because the encoder takes no
    // more frames after that; the trailer follows the last packet the encoder gives back.
    if ((r = Drain()) < 0) return r;
    if ((r = Encode(nullptr)) < 0) return r;
    if ((r = av_write_trailer(out_.get())) < 0) return r;
    // Closing here lets a failed last write reach the caller as an error. avio_closep also clears
    // the pointer, so the handle is not closed a second time.
    if (out_->pb != nullptr && !(out_->oformat->flags & AVFMT_NOFILE)) {
      if ((r = avio_closep(&out_->pb)) < 0) return r;
    }
    if (request_.progress != nullptr && last_percent_ != 100) request_.progress(request_.user, 100);
    return 0;
  }

 private:
  // The order matters. Both inputs are opened before the output file is created, the encoder must
  // exist before the graph that is built for its sample format and frame size, and the ranges must
  // be set before the sources are created.
  int Setup() {
    const bool segment = request_.start_frame >= 0;
    const VoicePan pan = VoicePanFor(request_.channels);
    const std::string voice_gain = FormatGain(request_.voice_gain);
    const std::string movie_gain = FormatGain(request_.movie_gain);

    int r = OpenAudioInput(request_.movie_path, request_.movie_audio_index,
                           DecoderFormat::MustBeKnown, &movie_.audio);
    if (r < 0) return r;
    r = OpenAudioInput(request_.voice_path, 0, DecoderFormat::MustBeKnown, &voice_.audio);
    if (r < 0) return r;
    packet_.reset(av_packet_alloc());
    frame_.reset(av_frame_alloc());
    sink_frame_.reset(av_frame_alloc());
    if (!packet_ || !frame_ || !sink_frame_) return AVERROR(ENOMEM);

    if (!segment) {
      const AVFormatContext* f = movie_.audio.format.get();
      const AVStream* s = movie_.audio.stream;
      // The duration serves the progress percentage alone. If neither container nor stream gives
      // one, it stays 0 and just 0 and 100 percent are reported.
      if (f->duration > 0) {
        duration_ms_ = f->duration / 1000;
      } else if (s->duration > 0) {
        duration_ms_ = av_rescale_q(s->duration, s->time_base, {1, 1000});
      }
    } else {
      // The pre-roll cannot reach before the file's start. With start 100, length 50 and pre-roll
      // 4, the range is units 96 to 150, or 2048000 to 3200000 us, and the output limit is 54
      // units, 55296 samples.
      const int64_t preroll = std::min(request_.preroll_frames, request_.start_frame);
      const int64_t range_start_us = SamplesToUs((request_.start_frame - preroll) * kUnitSamples);
      const int64_t range_end_us =
          SamplesToUs(SaturatingUnitsToSamples(request_.start_frame + request_.length_frames));
      sample_limit_ = SaturatingUnitsToSamples(preroll + request_.length_frames);
      if (range_start_us > 0) SeekTo(movie_, range_start_us);
      // A range that begins after the voice's end has no voice to read, so the voice is marked
      // ended here and not sought. An unknown duration counts as 0 and does not take this path.
      const int64_t voice_duration = InputDurationUs(voice_.audio);
      const bool voice_over = voice_duration > 0 && range_start_us >= voice_duration;
      if (!voice_over && range_start_us > 0) SeekTo(voice_, range_start_us);
      for (MixInput* in : {&movie_, &voice_}) {
        in->ranged = true;
        in->range_start_us = range_start_us;
        in->range_end_us = range_end_us;
        in->cutoff_us = range_end_us;
      }
      voice_.ended = voice_over;
      duration_ms_ = sample_limit_ == INT64_MAX ? 0 : av_rescale(sample_limit_, 1000, kOutputRate);
    }

    if ((r = SetupOutput()) < 0) return r;
    if ((r = SetupFilters(voice_gain, pan, movie_gain, segment)) < 0) return r;
    // The voice that was over before it began is closed now, since its source did not exist until
    // SetupFilters made it. The mixer then does not wait for voice frames that will not come.
    if (voice_.ended) {
      if ((r = CloseSource(voice_)) < 0) return r;
    }
    if ((r = avformat_write_header(out_.get(), nullptr)) < 0) return r;
    if (request_.progress != nullptr) {
      request_.progress(request_.user, 0);
      last_percent_ = 0;
    }
    return 0;
  }

  // Duration in microseconds, from the container first and then the stream; 0 means unknown.
  static int64_t InputDurationUs(const AudioInput& in) {
    if (in.format->duration > 0) return in.format->duration;
    if (in.stream->duration > 0) {
      return av_rescale_q(in.stream->duration, in.stream->time_base, AV_TIME_BASE_Q);
    }
    return 0;
  }

  // A failed seek only costs time: frames before the range are dropped anyway.
  static void SeekTo(MixInput& in, int64_t us) {
    const AVStream* s = in.audio.stream;
    int64_t target = av_rescale_q(us, AV_TIME_BASE_Q, s->time_base);
    // Range times count from the stream's start, while seek targets are on its own time line. A
    // range at 2 s in a stream starting at 0.5 s seeks to 2.5 s.
    if (s->start_time != AV_NOPTS_VALUE) target += s->start_time;
    // The backward flag asks for a point at or before the target, so that the range's first
    // samples are not skipped; CutToRange removes the surplus. The decoder is flushed so that
    // nothing from the old position comes out after the jump.
    av_seek_frame(in.audio.format.get(), in.audio.stream_index, target, AVSEEK_FLAG_BACKWARD);
    avcodec_flush_buffers(in.audio.decoder.get());
  }

  // The container is chosen by the output's file name. The file is opened last, so a missing muxer
  // or encoder or a rejected setting fails before anything is created.
  int SetupOutput() {
    const AVOutputFormat* format = av_guess_format(nullptr, request_.out_path, nullptr);
    if (format == nullptr) return AVERROR_MUXER_NOT_FOUND;
    AVFormatContext* raw = nullptr;
    int r = avformat_alloc_output_context2(&raw, format, nullptr, request_.out_path);
    if (r < 0) return r;
    out_.reset(raw);
    const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_AAC);
    if (codec == nullptr) return AVERROR_ENCODER_NOT_FOUND;
    encoder_.reset(avcodec_alloc_context3(codec));
    if (!encoder_) return AVERROR(ENOMEM);
    AVCodecContext* enc = encoder_.get();
    enc->sample_rate = kOutputRate;
    enc->sample_fmt = AV_SAMPLE_FMT_FLTP;
    // Planar float is taken if the encoder lists it, otherwise the first format it lists. The
    // graph converts to whatever is chosen here.
    if (codec->sample_fmts != nullptr) {
      enc->sample_fmt = codec->sample_fmts[0];
      for (const AVSampleFormat* f = codec->sample_fmts; *f != AV_SAMPLE_FMT_NONE; ++f) {
        if (*f == AV_SAMPLE_FMT_FLTP) enc->sample_fmt = AV_SAMPLE_FMT_FLTP;
      }
    }
    enc->bit_rate = kBitRate;
    enc->time_base = {1, kOutputRate};
    av_channel_layout_default(&enc->ch_layout, VoicePanFor(request_.channels).channels);
    // This has to be set before avcodec_open2, because the encoder prepares its global header
    // while opening.
    if (format->flags & AVFMT_GLOBALHEADER) enc->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if ((r = avcodec_open2(enc, codec, nullptr)) < 0) return r;
    stream_ = avformat_new_stream(raw, nullptr);
    if (stream_ == nullptr) return AVERROR(ENOMEM);
    // A request only: avformat_write_header may choose another time base, which is why Encode
    // rescales each packet to stream_->time_base.
    stream_->time_base = enc->time_base;
    if ((r = avcodec_parameters_from_context(stream_->codecpar, enc)) < 0) return r;
    if ((r = av_dict_set(&stream_->metadata, "title", kVoiceTitle, 0)) < 0) return r;
    if (request_.language != nullptr && request_.language[0] != '\0') {
      if ((r = av_dict_set(&stream_->metadata, "language", request_.language, 0)) < 0) return r;
    }
    if (!(format->flags & AVFMT_NOFILE)) {
      const std::string url = FileUrl(request_.out_path);
      if ((r = avio_open(&raw->pb, url.c_str(), AVIO_FLAG_WRITE)) < 0) return r;
    }
    return 0;
  }

  int CreateSource(MixInput& in, const char* name) {
    const AVFilter* abuffer = avfilter_get_by_name("abuffer");
    if (abuffer == nullptr) return AVERROR_FILTER_NOT_FOUND;
    const AVCodecContext* dec = in.audio.decoder.get();
    AVChannelLayout layout{};
    int r;
    // A decoder that knows just the number of channels gets the default layout for that number, so
    // 2 becomes stereo.
    if (dec->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC) {
      av_channel_layout_default(&layout, dec->ch_layout.nb_channels);
    } else if ((r = av_channel_layout_copy(&layout, &dec->ch_layout)) < 0) {
      return r;
    }
    char layout_name[128];
    r = av_channel_layout_describe(&layout, layout_name, sizeof layout_name);
    av_channel_layout_uninit(&layout);
    if (r < 0) return r;
    // CutToRange restamps frames in samples from the range's start, so a ranged source counts in
    // 1/sample_rate. An unranged source receives frames with the stream's own timestamps and keeps
    // the stream's time base.
    const AVRational tb = in.ranged ? AVRational{1, dec->sample_rate} : in.audio.stream->time_base;
    const std::string args = std::string("sample_fmt=") + av_get_sample_fmt_name(dec->sample_fmt) +
                             ":sample_rate=" + std::to_string(dec->sample_rate) +
                             ":channel_layout=" + layout_name + ":time_base=" +
                             std::to_string(tb.num) + "/" + std::to_string(tb.den);
    return avfilter_graph_create_filter(&in.source, abuffer, name, args.c_str(), nullptr,
                                        graph_.get());
  }

  int SetupFilters(const std::string& voice_gain, const VoicePan& pan,
                   const std::string& movie_gain, bool segment) {
    std::string text;
    if (!BuildVoiceMixGraph(voice_gain, pan, movie_gain, segment,
                            av_get_sample_fmt_name(encoder_->sample_fmt), &text)) {
      return AVERROR(EINVAL);
    }
    graph_.reset(avfilter_graph_alloc());
    if (!graph_) return AVERROR(ENOMEM);
    int r;
    if ((r = CreateSource(movie_, "movie")) < 0) return r;
    if ((r = CreateSource(voice_, "voice")) < 0) return r;
    const AVFilter* abuffersink = avfilter_get_by_name("abuffersink");
    if (abuffersink == nullptr) return AVERROR_FILTER_NOT_FOUND;
    r = avfilter_graph_create_filter(&sink_, abuffersink, "aout", nullptr, nullptr, graph_.get());
    if (r < 0) return r;

    // These lists are named from the side of the parsed text: outputs holds the sources that feed
    // its open "movie" and "voice" labels, inputs the sink that takes "aout". The names must match
    // the labels in BuildVoiceMixGraph.
    AVFilterInOut* outputs = nullptr;
    AVFilterInOut* inputs = avfilter_inout_alloc();
    AVFilterInOut* movie_out = avfilter_inout_alloc();
    AVFilterInOut* voice_out = avfilter_inout_alloc();
    if (inputs == nullptr || movie_out == nullptr || voice_out == nullptr) {
      avfilter_inout_free(&inputs);
      avfilter_inout_free(&movie_out);
      avfilter_inout_free(&voice_out);
      return AVERROR(ENOMEM);
    }
    movie_out->name = av_strdup("movie");
    movie_out->filter_ctx = movie_.source;
    movie_out->next = voice_out;
    voice_out->name = av_strdup("voice");
    voice_out->filter_ctx = voice_.source;
    // voice_out hangs on movie_out, so outputs now owns both. The parser updates both list heads,
    // and the two frees below release what is left whether or not it succeeded.
    outputs = movie_out;
    inputs->name = av_strdup("aout");
    inputs->filter_ctx = sink_;
    r = avfilter_graph_parse_ptr(graph_.get(), text.c_str(), &inputs, &outputs, nullptr);
    avfilter_inout_free(&inputs);
    avfilter_inout_free(&outputs);
    if (r < 0) return r;
    if ((r = avfilter_graph_config(graph_.get(), nullptr)) < 0) return r;
    // An encoder with a fixed frame size refuses longer frames, so the sink is told to regroup the
    // samples into that size; the last frame may be shorter.
    if (!(encoder_->codec->capabilities & AV_CODEC_CAP_VARIABLE_FRAME_SIZE) &&
        encoder_->frame_size > 0) {
      av_buffersink_set_frame_size(sink_, static_cast<unsigned>(encoder_->frame_size));
    }
    return 0;
  }

  // A null frame tells the source that its stream has ended. It is sent once, however many paths
  // lead here, and a call for a closed source succeeds.
  int CloseSource(MixInput& in) {
    in.ended = true;
    if (in.source_closed) return 0;
    in.source_closed = true;
    return av_buffersrc_add_frame(in.source, nullptr);
  }

  // The input ends: what its decoder still holds goes into the graph, then its source is
  // closed.
  int EndInput(MixInput& in) {
    // The null packet makes the decoder give up its delayed frames. PushFrame may close the source
    // itself if one of them lies past the range, and the CloseSource below then does nothing more.
    const int r = DecodePacket(in.audio.decoder.get(), nullptr, frame_.get(),
                               [&](AVFrame* f) { return PushFrame(in, f); });
    if (r < 0) return r;
    return CloseSource(in);
  }

  // Reads until one packet of the wanted stream has been decoded or the input has ended. That
  // packet may yield no frame, so position_us need not advance on a call.
  int FeedInputOnce(MixInput& in) {
    for (;;) {
      int r = av_read_frame(in.audio.format.get(), packet_.get());
      if (r == AVERROR_EOF) return EndInput(in);
      if (r < 0) return r;
      if (packet_->stream_index != in.audio.stream_index) {
        av_packet_unref(packet_.get());
        continue;
      }
      if (in.ranged) {
        const int64_t ts = packet_->pts != AV_NOPTS_VALUE ? packet_->pts : packet_->dts;
        // A packet at or past the cutoff is not decoded, but the input still ends through
        // EndInput, because the decoder may hold earlier frames that belong to the range.
        if (ts != AV_NOPTS_VALUE && StreamRelativeUs(in.audio.stream, ts) >= in.cutoff_us) {
          av_packet_unref(packet_.get());
          return EndInput(in);
        }
      }
      r = DecodePacket(in.audio.decoder.get(), packet_.get(), frame_.get(),
                       [&](AVFrame* f) { return PushFrame(in, f); });
      av_packet_unref(packet_.get());
      // A positive result means that the input ended inside PushFrame; callers learn that from
      // in.ended, so it becomes 0 here.
      return r < 0 ? r : 0;
    }
  }

  // Cuts a decoded frame of a ranged input to the range; kFrameDropped for a frame before
  // it, kInputDone for one after it.
  static constexpr int kFrameDropped = 1;
  static constexpr int kInputDone = 2;
  // Works in samples at the frame's own rate, counted from the stream's start. For a range of
  // 2048000 to 3200000 us at 48000 Hz, samples 98304 to 153600, a 1024-sample frame at 98000 loses
  // its first 304 samples and gets pts 0. One at 153000 keeps 600 samples and gets pts 54696.
  int CutToRange(MixInput& in, AVFrame* f) {
    const int rate = f->sample_rate;
    if (rate <= 0 || f->nb_samples <= 0 || f->ch_layout.nb_channels <= 0) return AVERROR(EINVAL);
    // A frame without a time cannot be placed in the range, so the mix fails instead of guessing.
    if (f->pts == AV_NOPTS_VALUE) return AVERROR_INVALIDDATA;
    const AVStream* s = in.audio.stream;
    int64_t rel = f->pts;
    if (s->start_time != AV_NOPTS_VALUE) rel -= s->start_time;
    const int64_t start = av_rescale_q(rel, s->time_base, {1, rate});
    const int64_t range_start = av_rescale(in.range_start_us, rate, 1000000);
    const int64_t range_end =
        in.range_end_us == INT64_MAX ? INT64_MAX : av_rescale(in.range_end_us, rate, 1000000);
    if (start + f->nb_samples <= range_start) return kFrameDropped;
    if (start >= range_end) return kInputDone;
    // The samples are moved in place below, and the decoder may still hold references to the same
    // buffer.
    int r = av_frame_make_writable(f);
    if (r < 0) return r;
    int64_t first = start;
    if (start < range_start) {
      const int cut = static_cast<int>(range_start - start);
      const int keep = f->nb_samples - cut;
      const int bps = av_get_bytes_per_sample(static_cast<AVSampleFormat>(f->format));
      // Planar audio has one plane per channel, each shifted by itself; packed audio is one block
      // whose step covers all channels. The kept part can overlap its new place, hence memmove.
      if (av_sample_fmt_is_planar(static_cast<AVSampleFormat>(f->format))) {
        for (int c = 0; c < f->ch_layout.nb_channels; ++c) {
          std::memmove(f->extended_data[c], f->extended_data[c] + static_cast<size_t>(cut) * bps,
                       static_cast<size_t>(keep) * bps);
        }
      } else {
        const size_t frame_bytes = static_cast<size_t>(bps) * f->ch_layout.nb_channels;
        std::memmove(f->extended_data[0], f->extended_data[0] + cut * frame_bytes,
                     keep * frame_bytes);
      }
      f->nb_samples = keep;
      first = range_start;
    }
    if (range_end != INT64_MAX && first + f->nb_samples > range_end) {
      f->nb_samples = static_cast<int>(range_end - first);
    }
    f->pts = first - range_start;
    return 0;
  }

  // Follows the movie's loudness as a smoothed mean square, before the movie gain is applied in
  // the graph. Frames of pure silence are skipped, so the envelope holds its last value through
  // them instead of falling.
  void FollowMovie(MixInput& in, const AVFrame* f) {
    if (f->nb_samples <= 0 || f->ch_layout.nb_channels <= 0 || f->extended_data == nullptr ||
        f->extended_data[0] == nullptr) {
      return;
    }
    const double power =
        AudioRangeEnergy(in.weights, f, 0, f->nb_samples, nullptr) / f->nb_samples;
    if (!(power > 0) || f->sample_rate <= 0) return;
    if (envelope_ > 0) {
      const double tau = power > envelope_ ? kEnvelopeAttackS : kEnvelopeReleaseS;
      envelope_ += (1 - std::exp(-f->nb_samples / (f->sample_rate * tau))) * (power - envelope_);
    } else {
      // An envelope of zero, from a threshold so low that its power underflows, takes the first
      // measured power whole.
      envelope_ = power;
    }
  }

  // Scales one voice frame by the smoothed boost. The target is not below 0 dB, so the voice is
  // raised or left alone, not lowered. A maximum of 0 turns the boost off.
  int BoostVoice(AVFrame* f) {
    if (!(request_.max_boost_db > 0) || !(envelope_ > 0) || f->sample_rate <= 0) return 0;
    // With a threshold of -30 dB and the movie at -17 dB, over is 10 and the target 3.5 dB, unless
    // the maximum is lower.
    const double over = 10 * std::log10(envelope_) - request_.threshold_db - kBoostHeadroomDb;
    const double target =
        std::min<double>(request_.max_boost_db, over > 0 ? kBoostSlope * over : 0);
    const double tau = target > boost_db_ ? kBoostAttackS : kBoostReleaseS;
    // From 0 towards 3.5 dB, one frame of 1024 samples at 48000 Hz adds about 0.82 dB, a gain of
    // about 1.10.
    boost_db_ += (1 - std::exp(-f->nb_samples / (f->sample_rate * tau))) * (target - boost_db_);
    const double gain = std::pow(10.0, boost_db_ / 20);
    if (f->nb_samples <= 0 || f->ch_layout.nb_channels <= 0 || !std::isfinite(gain) ||
        gain == 0 || f->extended_data == nullptr || f->extended_data[0] == nullptr) {
      return AVERROR(EINVAL);
    }
    // A gain this close to 1 leaves the frame alone, which also spares a copy of its buffer.
    if (std::fabs(gain - 1) < 0.000001) return 0;
    const AVSampleFormat format = static_cast<AVSampleFormat>(f->format);
    const AVSampleFormat packed = av_get_packed_sample_fmt(format);
    // Scaling handles float and double samples; another format ends the mix with an error once a
    // boost is due.
    if (packed != AV_SAMPLE_FMT_FLT && packed != AV_SAMPLE_FMT_DBL) return AVERROR(EINVAL);
    int r = av_frame_make_writable(f);
    if (r < 0) return r;
    const bool planar = av_sample_fmt_is_planar(format) != 0;
    const int planes = planar ? f->ch_layout.nb_channels : 1;
    // Stereo with 1024 samples is two planes of 1024 values when planar, or one plane of 2048 when
    // packed.
    const int per_plane = planar ? f->nb_samples : f->nb_samples * f->ch_layout.nb_channels;
    for (int p = 0; p < planes; ++p) {
      if (packed == AV_SAMPLE_FMT_FLT) {
        float* x = reinterpret_cast<float*>(f->extended_data[p]);
        for (int i = 0; i < per_plane; ++i) x[i] = static_cast<float>(x[i] * gain);
      } else {
        double* x = reinterpret_cast<double*>(f->extended_data[p]);
        for (int i = 0; i < per_plane; ++i) x[i] *= gain;
      }
    }
    return 0;
  }

  // Returns 0 to go on with the next frame, 1 when the input just ended, or an error.
  int PushFrame(MixInput& in, AVFrame* f) {
    // The decoder can still deliver frames after the source was closed; they are dropped, as the
    // source accepts none after its end mark.
    if (in.source_closed) return 0;
    if (f->pts == AV_NOPTS_VALUE) f->pts = f->best_effort_timestamp;
    int r;
    if (in.ranged) {
      r = CutToRange(in, f);
      if (r < 0) return r;
      if (r == kFrameDropped) return 0;
      if (r == kInputDone) {
        // Frames still waiting in the decoder lie past the range, so they are discarded, not
        // drained.
        avcodec_flush_buffers(in.audio.decoder.get());
        r = CloseSource(in);
        return r < 0 ? r : 1;
      }
    }
    // The movie is only measured here and the voice is only scaled. A ranged frame has been cut by
    // now, so samples outside the range influence neither.
    if (&in == &movie_) {
      FollowMovie(in, f);
    } else if ((r = BoostVoice(f)) < 0) {
      return r;
    }
    const int samples = f->nb_samples;
    const int rate = in.audio.decoder->sample_rate;
    r = av_buffersrc_add_frame_flags(in.source, f, AV_BUFFERSRC_FLAG_KEEP_REF);
    if (r < 0) return r;
    // Progress is counted in pushed samples, not timestamps, so both inputs start from 0 even when
    // their streams or ranges do not.
    if (rate > 0) in.position_us += av_rescale(samples, 1000000, rate);
    return 0;
  }

  // Sends one frame, or null to flush, and writes every packet the encoder has ready. EAGAIN means
  // it wants more input and EOF that the flush is complete; both are success.
  int Encode(AVFrame* f) {
    int r = avcodec_send_frame(encoder_.get(), f);
    if (r < 0) return r;
    for (;;) {
      r = avcodec_receive_packet(encoder_.get(), packet_.get());
      if (r == AVERROR(EAGAIN) || r == AVERROR_EOF) return 0;
      if (r < 0) return r;
      av_packet_rescale_ts(packet_.get(), {1, kOutputRate}, stream_->time_base);
      packet_->stream_index = stream_->index;
      // The muxer takes over the packet's data and leaves packet_ blank, ready for the next round.
      r = av_interleaved_write_frame(out_.get(), packet_.get());
      if (r < 0) return r;
    }
  }

  // Takes out everything the graph can give now. It runs after each feeding step, so mixed frames
  // do not pile up in the sink, and it applies the sample limit and reports progress.
  int Drain() {
    const AVRational sink_tb = av_buffersink_get_time_base(sink_);
    for (;;) {
      AVFrame* f = sink_frame_.get();
      int r = av_buffersink_get_frame(sink_, f);
      if (r == AVERROR(EAGAIN) || r == AVERROR_EOF) return 0;
      if (r < 0) return r;
      // A frame without a time is placed directly after the previous one.
      int64_t pts = f->pts == AV_NOPTS_VALUE ? next_pts_
                                             : av_rescale_q(f->pts, sink_tb, {1, kOutputRate});
      if (sample_limit_ > 0) {
        if (pts >= sample_limit_) {
          output_done_ = true;
          av_frame_unref(f);
          return 0;
        }
        // With a limit of 55296, a frame of 1024 samples at 54784 is cut to 512.
        if (pts + f->nb_samples > sample_limit_) {
          f->nb_samples = static_cast<int>(sample_limit_ - pts);
        }
      }
      next_pts_ = pts + f->nb_samples;
      if (request_.progress != nullptr && duration_ms_ > 0 && pts >= 0) {
        // At sample 27648 of a 1152 ms segment, 576 ms are done, which is 50 percent. The clamp
        // covers files that run longer than their stated duration.
        const int percent = static_cast<int>(std::clamp<int64_t>(
            av_rescale(pts, 1000, kOutputRate) * 100 / duration_ms_, 0, 100));
        if (percent != last_percent_) {
          last_percent_ = percent;
          request_.progress(request_.user, percent);
        }
      }
      f->pts = pts;
      f->time_base = {1, kOutputRate};
      r = Encode(f);
      av_frame_unref(f);
      if (r < 0) return r;
      // Stops as soon as the limit is reached, so that Run reads no further input just to find a
      // frame beyond it.
      if (sample_limit_ > 0 && next_pts_ >= sample_limit_) {
        output_done_ = true;
        return 0;
      }
    }
  }

  // Held by reference: the request must outlive the mix.
  const MixRequest& request_;
  MixInput movie_;
  MixInput voice_;
  OutputContextPtr out_;
  CodecContextPtr encoder_;
  // Owned by out_, as sink_ and the two sources are owned by graph_; none of them is freed by
  // itself.
  AVStream* stream_ = nullptr;
  FilterGraphPtr graph_;
  AVFilterContext* sink_ = nullptr;
  // Shared by reading and encoding. This works because FeedInputOnce empties it before Drain lets
  // Encode use it.
  PacketPtr packet_;
  FramePtr frame_;
  FramePtr sink_frame_;
  int64_t next_pts_ = 0;
  int64_t sample_limit_ = 0;  // output samples in 1/48000, 0 = none
  bool output_done_ = false;
  int64_t duration_ms_ = 0;
  int last_percent_ = -1;
  // A linear power, while boost_db_ is in decibels. Starting at the threshold puts the movie 3 dB
  // under the point where boosting begins, so the voice starts unboosted.
  double envelope_;
  double boost_db_ = 0;
};

int MixAiAudio(const MixRequest& request) {
  // The negated comparisons also reject NaN gains. A length of 0 is accepted just for the
  // whole-file mix, start -1.
  if (request.movie_path == nullptr || request.voice_path == nullptr ||
      request.out_path == nullptr || !(request.voice_gain > 0) || !(request.movie_gain > 0) ||
      !std::isfinite(request.threshold_db) || request.max_boost_db < 0 ||
      request.start_frame < -1 || request.length_frames < 0 || request.preroll_frames < 0 ||
      (request.start_frame >= 0 && request.length_frames <= 0)) {
    return AVERROR(EINVAL);
  }
  if (request.start_frame >= 0) {
    const int64_t preroll = std::min(request.preroll_frames, request.start_frame);
    // Keeps the unit arithmetic in Setup from overflowing: the range's first unit times 1024, and
    // start plus length.
    if (request.start_frame - preroll > kMaxStartUnit ||
        request.length_frames > INT64_MAX - request.start_frame) {
      return AVERROR(EOVERFLOW);
    }
  }
  // Creating the output would truncate an input it names.
  if (SameFile(request.out_path, request.movie_path) ||
      SameFile(request.out_path, request.voice_path)) {
    return AVERROR(EINVAL);
  }
  CNumericLocaleScope c_numbers;
  const OutputFileWatch output(request.out_path);
  VoiceMix mix(request);
  return output.Settle(mix.Run());
}

}  // namespace
}  // namespace tolvane::media

TOLVANE_VLC_API int libvlc_tolvane_mix_ai_audio_segment(
    const char* moviePath, const char* voicePath, const char* outPath, int movieAudioIndex,
    int channels, float voiceGain, float movieGain, float thresholdDb, float maxBoostDb,
    const char* language, int64_t startFrame, int64_t lengthFrames, int64_t prerollFrames,
    libvlc_tolvane_progress_cb progress, void* user) {
  // Filled by position, so the order here must follow the fields of MixRequest.
  const tolvane::media::MixRequest request = {
      moviePath,  voicePath,   outPath,    movieAudioIndex, channels,     voiceGain,
      movieGain,  thresholdDb, maxBoostDb, language,        startFrame,   lengthFrames,
      prerollFrames, progress, user};
  return tolvane::media::MixAiAudio(request);
}

TOLVANE_VLC_API int libvlc_tolvane_mix_ai_audio(const char* moviePath, const char* voicePath,
                                                const char* outPath, int movieAudioIndex,
                                                int channels, float voiceGain,
                                                float movieGain, float thresholdDb,
                                                float maxBoostDb, const char* language,
                                                libvlc_tolvane_progress_cb progress,
                                                void* user) {
  // Start -1 selects the whole file, for which the length and pre-roll of 0 are not used.
  return libvlc_tolvane_mix_ai_audio_segment(moviePath, voicePath, outPath, movieAudioIndex,
                                             channels, voiceGain, movieGain, thresholdDb,
                                             maxBoostDb, language, -1, 0, 0, progress, user);
}
