// tolvane_sound_pieces: the playback core's FFmpeg decoder ("avcodec") loaded inside this one
// for TTA and WavPack, whose frames last a second or more. The core hands a decoded block to
// the audio output once the clock is within two seconds of its start, and ends the media once
// the last block is handed: with the silent output, which takes sound at once, a clip of three
// such frames ended within its first fifth of a second, before its clock had run, and was
// told as a damaged file. Handed on in pieces of a tenth of a second, each once the clock is
// within a second of it, such sound ends where its clock has run (the program's end waits
// for it to reach the length), however late a busy machine starts the clock.
// And the core's Matroska reader gives the TTA decoder no sample count, with which it takes the
// last frame, shorter than the others, for a damaged one: the count FFmpeg's reader finds in
// a local file is put in.
#include "modules/tolvane_vt_avcodec/decoder_wrappers/sound_pieces_decoder.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <optional>
#include <string>

#include <vlc_common.h>
#include <vlc_aout.h>
#include <vlc_block.h>
#include <vlc_codec.h>

#include "modules/tolvane_vt_avcodec/decoder_wrappers/inner_decoder.h"
#include "modules/tolvane_vt_avcodec/matroska/tta_length.h"

namespace {

// Pieces of this part of a second.
constexpr unsigned kPiecesPerSecond = 10;
// A piece goes on once the clock is this near it: far more than any output needs ahead.
constexpr vlc_tick_t kAhead = CLOCK_FREQ;
// And never waits longer than this for it: the clock may be set anew meanwhile.
constexpr vlc_tick_t kLongestWait = CLOCK_FREQ / 4;

struct Pieces {
  decoder_t* inner = nullptr;
};

// Waits (on the decoder's thread, which the core may cancel there) until the clock is within
// kAhead of `pts`; not while there is no clock, as while it buffers or is paused.
void WaitUntilNear(decoder_t* dec, vlc_tick_t pts) {
  const vlc_tick_t shown = decoder_GetDisplayDate(dec, pts);
  if (shown <= VLC_TS_INVALID || shown == INT64_MAX) return;
  const vlc_tick_t now = mdate();
  if (shown - kAhead > now) mwait(std::min(shown - kAhead, now + kLongestWait));
}

// A block of more than a piece goes on as pieces, each dated within it; one the format does not
// measure goes on whole.
int InnerQueueAudio(decoder_t* inner, block_t* block) {
  decoder_t* dec = OuterDecoder(inner);
  const audio_format_t& format = dec->fmt_out.audio;
  const size_t frameBytes = format.i_frame_length == 1 ? format.i_bytes_per_frame : 0;
  const size_t pieceFrames = std::max(1u, format.i_rate / kPiecesPerSecond);
  if (block == nullptr || frameBytes == 0 || format.i_rate == 0 || block->i_pts <= VLC_TS_INVALID ||
      block->i_nb_samples <= pieceFrames || block->i_buffer != block->i_nb_samples * frameBytes) {
    return decoder_QueueAudio(dec, block);
  }
  const size_t frames = block->i_nb_samples;
  int status = 0;
  for (size_t done = 0; done < frames;) {
    const size_t count = std::min(pieceFrames, frames - done);
    block_t* piece = block_Alloc(count * frameBytes);
    if (piece == nullptr) break;  // the rest of the block is lost, as a block the core drops
    std::memcpy(piece->p_buffer, block->p_buffer + done * frameBytes, count * frameBytes);
    piece->i_nb_samples = static_cast<unsigned>(count);
    piece->i_pts = piece->i_dts = block->i_pts + static_cast<vlc_tick_t>(done * CLOCK_FREQ / format.i_rate);
    const vlc_tick_t end = block->i_pts + static_cast<vlc_tick_t>((done + count) * CLOCK_FREQ / format.i_rate);
    piece->i_length = end - piece->i_pts;
    if (done == 0) piece->i_flags = block->i_flags;
    WaitUntilNear(dec, piece->i_pts);
    status = decoder_QueueAudio(dec, piece);
    done += count;
  }
  block_Release(block);
  return status;
}

// The TTA header of the inner decoder's format given the file's sample count, where the core
// left it unknown.
void PutTtaSamples(decoder_t* inner) {
  constexpr size_t kSamplesAt = 14;
  es_format_t& format = inner->fmt_in;
  if (format.i_codec != VLC_CODEC_TTA || format.i_extra < static_cast<int>(kSamplesAt + 4)) return;
  auto* samples = static_cast<uint8_t*>(format.p_extra) + kSamplesAt;
  if (samples[0] != 0xFF || samples[1] != 0xFF || samples[2] != 0xFF || samples[3] != 0xFF) return;
  const std::optional<std::string> file = LocalFileOf(InputOf(OuterDecoder(inner)));
  const std::optional<uint32_t> count =
      file ? tl::vlc_plugins::MatroskaTtaSamples(*file, format.audio.i_rate) : std::nullopt;
  if (!count) return;
  for (int i = 0; i < 4; ++i) samples[i] = static_cast<uint8_t>(*count >> (8 * i));
}

int Decode(decoder_t* dec, block_t* block) {
  decoder_t* inner = WrapperState<Pieces>(dec)->inner;
  return inner->pf_decode(inner, block);
}

void Flush(decoder_t* dec) { FlushInner(WrapperState<Pieces>(dec)->inner); }

}  // namespace

int OpenSoundPieces(vlc_object_t* object) {
  auto* dec = reinterpret_cast<decoder_t*>(object);
  if (dec->fmt_in.i_codec != VLC_CODEC_TTA && dec->fmt_in.i_codec != VLC_CODEC_WAVPACK) return VLC_EGENERIC;
  const auto prepare = [](decoder_t* inner) {
    inner->pf_aout_format_update = ForwardAudioFormatUpdate;
    inner->pf_queue_audio = InnerQueueAudio;
    PutTtaSamples(inner);
    return true;
  };
  const int status = OpenWrapper(dec, std::unique_ptr<Pieces>(new (std::nothrow) Pieces),
                                 {AUDIO_ES, "audio decoder", "avcodec", true}, prepare);
  if (status != VLC_SUCCESS) return status;
  WrapInnerDecoder(dec, WrapperState<Pieces>(dec)->inner, Decode, Flush);
  return VLC_SUCCESS;
}

void CloseSoundPieces(vlc_object_t* object) { CloseWrapper<Pieces>(reinterpret_cast<decoder_t*>(object)); }
