// Opening one audio stream of a file with its decoder, and decoding packets, for the
// level, profile, information and mixing tools.
#pragma once

#include <functional>

#include "libvlc-additions/ffmpeg_handles.h"

namespace tolvane::media {

struct AudioInput {
  InputContextPtr format;
  CodecContextPtr decoder;
  AVStream* stream = nullptr;  // owned by format
  int stream_index = -1;
};

enum class DecoderFormat { Unchecked, MustBeKnown };

// Opens the audio_index-th audio stream (audio streams counted from 0) and its decoder.
// AVERROR(EINVAL) for a negative index or an input that is not a regular file,
// AVERROR_STREAM_NOT_FOUND, AVERROR_DECODER_NOT_FOUND, AVERROR(ENOMEM), or FFmpeg's open
// and probe errors. MustBeKnown: a decoder without a positive sample rate, a sample format
// and a channel is AVERROR(EINVAL).
int OpenAudioInput(const char* path, int audio_index, DecoderFormat check, AudioInput* input);

// Sends one packet (null: drains the decoder) and passes every frame it yields to
// on_frame, which returns 0 to go on, a positive value to stop, or a negative error.
// The decoder's "try again" and end of stream are not errors, and a packet it refuses as
// invalid data is skipped. Returns the first non-zero
// value of on_frame, a negative decoder error, or 0.
int DecodePacket(AVCodecContext* decoder, const AVPacket* packet, AVFrame* frame,
                 const std::function<int(AVFrame*)>& on_frame);

// Time in microseconds of a timestamp in the stream's time base, relative to the stream's
// start when it has one.
int64_t StreamRelativeUs(const AVStream* stream, int64_t ts);

}  // namespace tolvane::media
