// tolvane_speex: the playback core's own Speex decoder and packetizer ("speex"), each loaded
// inside one of ours. Both read their headers with the first block and only then set up their
// bit reader, but their flush resets that reader all the same, and so does a block marked as
// a discontinuity or as damaged, which they flush for before looking at the headers. A flush
// that comes first writes through a null pointer and ends the program: an Ogg file whose
// audio page ends the stream, read again from its start after a seek (the core makes a new
// decoder, flushes it and deletes it before any block); a Matroska file, whose Speex track
// goes through the packetizer, opened again at its end or played from a time after its start
// (the core flushes the new packetizer before its first block). Here, until the inner module
// has given something, which its headers and bit reader precede, a flush does not reach it,
// a damaged block is dropped and a discontinuity mark taken off: it has nothing to flush yet.
#include "modules/tolvane_vt_avcodec/decoder_wrappers/speex_flush_guard.h"

#include "modules/tolvane_vt_avcodec/decoder_wrappers/inner_decoder.h"

#include <cstring>
#include <memory>
#include <new>
#include <utility>

#include <vlc_common.h>
#include <vlc_aout.h>
#include <vlc_block.h>
#include <vlc_codec.h>
#include <vlc_meta.h>

namespace {

struct Guard {
  decoder_t* inner = nullptr;
  bool gave = false;  // decoder thread: the inner module has given audio or a packet
};

Guard* GuardOf(decoder_t* dec) { return WrapperState<Guard>(dec); }

// The block the inner module may take before it has given anything: null for a damaged one
// (released), else the block without its discontinuity mark.
block_t* Admitted(const Guard& guard, block_t* block) {
  if (guard.gave || block == nullptr) return block;
  if (block->i_flags & BLOCK_FLAG_CORRUPTED) {
    block_Release(block);
    return nullptr;
  }
  block->i_flags &= ~static_cast<uint32_t>(BLOCK_FLAG_DISCONTINUITY);
  return block;
}

void Flush(decoder_t* dec) {
  Guard* guard = GuardOf(dec);
  if (guard->gave) FlushInner(guard->inner);
}

// Made and loaded as `capability` "speex" inside `dec`; null when it cannot be.
Guard* NewGuard(decoder_t* dec, const char* capability, void (*prepare)(decoder_t* inner)) {
  if (dec->fmt_in.i_codec != VLC_CODEC_SPEEX) return nullptr;
  const auto set_up = [prepare](decoder_t* inner) {
    if (prepare != nullptr) prepare(inner);
    return true;
  };
  const int status =
      OpenWrapper(dec, std::unique_ptr<Guard>(new (std::nothrow) Guard), {AUDIO_ES, capability, "speex", true}, set_up);
  return status == VLC_SUCCESS ? GuardOf(dec) : nullptr;
}

void DeleteGuard(vlc_object_t* object) { CloseWrapper<Guard>(reinterpret_cast<decoder_t*>(object)); }

// The decoder.

int InnerQueueAudio(decoder_t* inner, block_t* block) {
  decoder_t* dec = OuterDecoder(inner);
  GuardOf(dec)->gave = true;
  return decoder_QueueAudio(dec, block);
}

void PrepareDecoder(decoder_t* inner) {
  inner->pf_aout_format_update = ForwardAudioFormatUpdate;
  inner->pf_queue_audio = InnerQueueAudio;
}

int Decode(decoder_t* dec, block_t* block) {
  Guard* guard = GuardOf(dec);
  const bool drain = block == nullptr;
  block = Admitted(*guard, block);
  if (block == nullptr && !drain) return VLCDEC_SUCCESS;
  return guard->inner->pf_decode(guard->inner, block);
}

// The packetizer.

// The owner reads the packetizer's output format after every call: the inner one's, once it
// has read the headers into it.
void TakeOutputFormat(decoder_t* dec, const decoder_t* inner) {
  const es_format_t& from = inner->fmt_out;
  es_format_t& to = dec->fmt_out;
  const bool same_extra =
      from.i_extra == to.i_extra &&
      (from.i_extra == 0 || std::memcmp(from.p_extra, to.p_extra, static_cast<size_t>(from.i_extra)) == 0);
  if (same_extra && es_format_IsSimilar(&from, &to)) return;
  es_format_Clean(&to);
  es_format_Copy(&to, &from);
}

block_t* Packetize(decoder_t* dec, block_t** pp_block) {
  Guard* guard = GuardOf(dec);
  if (pp_block != nullptr) {
    *pp_block = Admitted(*guard, *pp_block);
    if (*pp_block == nullptr) return nullptr;
  }
  block_t* out = guard->inner->pf_packetize(guard->inner, pp_block);
  if (out != nullptr) guard->gave = true;
  TakeOutputFormat(dec, guard->inner);
  return out;
}

}  // namespace

int OpenSpeexFlushGuard(vlc_object_t* object) {
  auto* dec = reinterpret_cast<decoder_t*>(object);
  Guard* guard = NewGuard(dec, "audio decoder", PrepareDecoder);
  if (guard == nullptr) return VLC_EGENERIC;
  WrapInnerDecoder(dec, guard->inner, Decode, Flush);
  return VLC_SUCCESS;
}

void CloseSpeexFlushGuard(vlc_object_t* object) { DeleteGuard(object); }

int OpenSpeexPacketizerGuard(vlc_object_t* object) {
  auto* dec = reinterpret_cast<decoder_t*>(object);
  Guard* guard = NewGuard(dec, "packetizer", nullptr);
  if (guard == nullptr) return VLC_EGENERIC;
  es_format_Clean(&dec->fmt_out);
  es_format_Copy(&dec->fmt_out, &guard->inner->fmt_out);
  dec->pf_packetize = Packetize;
  dec->pf_flush = Flush;
  return VLC_SUCCESS;
}

void CloseSpeexPacketizerGuard(vlc_object_t* object) { DeleteGuard(object); }
