/*
 * Opens one audio stream of a file with its decoder and turns packets into frames for a callback.
 * OpenAudioInput fills the caller's AudioInput in stages, so after an error it may hold a format
 * context without a stream or decoder. DecodePacket then feeds that decoder, and StreamRelativeUs
 * places frame timestamps on the stream's own timeline.
 */
#include "libvlc-additions/audio_input.h"

#include <cerrno>

extern "C" {
#include <libavutil/error.h>
#include <libavutil/mathematics.h>
}

#include "libvlc-additions/media_file_checks.h"

namespace tolvane::media {

int OpenAudioInput(const char* path, int audio_index, DecoderFormat check, AudioInput* input) {
  int r = CheckInputFile(path);
  if (r < 0) return r;
  AVFormatContext* raw = nullptr;
  const std::string url = FileUrl(path);
  r = avformat_open_input(&raw, url.c_str(), nullptr, nullptr);
  if (r < 0) return r;
  // Ownership moves to input before the next call that can fail; avformat_open_input frees the
  // context itself when it fails.
  input->format.reset(raw);
  r = avformat_find_stream_info(raw, nullptr);
  if (r < 0) return r;
  if (audio_index < 0) return AVERROR(EINVAL);
  int seen = 0;
  for (unsigned i = 0; i < raw->nb_streams; ++i) {
    if (raw->streams[i]->codecpar->codec_type != AVMEDIA_TYPE_AUDIO) continue;
    // Counts audio streams alone: with video, audio, audio and audio_index 1, the stream at i = 2
    // is taken.
    if (seen++ == audio_index) {
      input->stream_index = static_cast<int>(i);
      input->stream = raw->streams[i];
      break;
    }
  }
  if (input->stream == nullptr) return AVERROR_STREAM_NOT_FOUND;
  const AVCodec* codec = avcodec_find_decoder(input->stream->codecpar->codec_id);
  if (codec == nullptr) return AVERROR_DECODER_NOT_FOUND;
  input->decoder.reset(avcodec_alloc_context3(codec));
  if (!input->decoder) return AVERROR(ENOMEM);
  r = avcodec_parameters_to_context(input->decoder.get(), input->stream->codecpar);
  if (r < 0) return r;
  input->decoder->pkt_timebase = input->stream->time_base;
  r = avcodec_open2(input->decoder.get(), codec, nullptr);
  if (r < 0) return r;
  if (check == DecoderFormat::MustBeKnown) {
    const AVCodecContext* d = input->decoder.get();
    if (d->sample_rate <= 0 || d->sample_fmt == AV_SAMPLE_FMT_NONE || d->ch_layout.nb_channels < 1) {
      return AVERROR(EINVAL);
    }
  }
  return 0;
}

int DecodePacket(AVCodecContext* decoder, const AVPacket* packet, AVFrame* frame,
                 const std::function<int(AVFrame*)>& on_frame) {
  // A packet the decoder refuses as invalid (junk a demuxer took for audio, a damaged
  // frame) is skipped, as a player skips it; the file fails only when nothing decodes.
  const auto skipped = [&](int code) { return code == AVERROR_INVALIDDATA && packet != nullptr; };
  int sent = avcodec_send_packet(decoder, packet);
  if (skipped(sent)) return 0;
  // EAGAIN means the decoder did not take the packet because its output is full; the loop empties
  // that output, then offers the same packet again.
  bool resend = sent == AVERROR(EAGAIN);
  if (sent < 0 && !resend && sent != AVERROR_EOF) return sent;
  for (;;) {
    const int r = avcodec_receive_frame(decoder, frame);
    // During a drain packet is null, so skipped is false and invalid data is returned as an error.
    if (r == AVERROR(EAGAIN) || r == AVERROR_EOF || skipped(r)) {
      if (!resend) return 0;
      sent = avcodec_send_packet(decoder, packet);
      if (skipped(sent)) return 0;
      resend = sent == AVERROR(EAGAIN);
      if (sent < 0 && !resend) return sent;
      continue;
    }
    if (r < 0) return r;
    const int next = on_frame(frame);
    // The frame is released whether on_frame goes on or stops, so on_frame must use the samples
    // before it returns.
    av_frame_unref(frame);
    if (next != 0) return next;
  }
}

int64_t StreamRelativeUs(const AVStream* stream, int64_t ts) {
  // With time base 1/90000, start_time 9000 and ts 99000, the result is 1000000 microseconds.
  if (stream->start_time != AV_NOPTS_VALUE) ts -= stream->start_time;
  return av_rescale_q(ts, stream->time_base, AV_TIME_BASE_Q);
}

}  // namespace tolvane::media
