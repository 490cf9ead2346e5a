// tolvane_speex: the playback core's own Speex decoder ("speex"), loaded inside this one. That
// decoder reads its headers with the first block and only then sets up its bit reader, but its
// flush resets that reader all the same: a flush that comes before the first block (an Ogg
// file whose audio page ends the stream, read again from its start after a seek: the core
// makes a new decoder, flushes it and deletes it before any block) writes through a null
// pointer and ends the program. Here a flush reaches the inner decoder only once it has given
// audio, which its headers and bit reader precede; before that it has nothing to flush.
#include "modules/tolvane_vt_avcodec/speex_flush_guard.h"

#include "modules/tolvane_vt_avcodec/inner_decoder.h"

#include <new>
#include <utility>

#include <vlc_common.h>
#include <vlc_aout.h>
#include <vlc_block.h>
#include <vlc_codec.h>
#include <vlc_meta.h>
#include <vlc_modules.h>

namespace {

struct Guard {
  decoder_t* inner = nullptr;
  bool decoded = false;  // decoder thread: the inner decoder has given audio
};

Guard* GuardOf(decoder_t* dec) { return reinterpret_cast<Guard*>(dec->p_sys); }
decoder_t* Outer(decoder_t* inner) { return reinterpret_cast<decoder_t*>(inner->obj.parent); }

// The inner decoder's output format goes to the owner through the outer decoder; what the
// owner settles (the audio output's frame size) comes back.
int InnerFormatUpdate(decoder_t* inner) {
  decoder_t* dec = Outer(inner);
  dec->fmt_out.i_codec = inner->fmt_out.i_codec;
  dec->fmt_out.audio = inner->fmt_out.audio;
  if (inner->p_description != nullptr) {
    if (dec->p_description != nullptr) vlc_meta_Delete(dec->p_description);
    dec->p_description = std::exchange(inner->p_description, nullptr);
  }
  const int status = decoder_UpdateAudioFormat(dec);
  inner->fmt_out.audio = dec->fmt_out.audio;
  return status;
}

int InnerQueueAudio(decoder_t* inner, block_t* block) {
  decoder_t* dec = Outer(inner);
  GuardOf(dec)->decoded = true;
  return decoder_QueueAudio(dec, block);
}

int Decode(decoder_t* dec, block_t* block) {
  Guard* guard = GuardOf(dec);
  return guard->inner->pf_decode(guard->inner, block);
}

void Flush(decoder_t* dec) {
  Guard* guard = GuardOf(dec);
  if (guard->decoded && guard->inner->pf_flush != nullptr) guard->inner->pf_flush(guard->inner);
}

}  // namespace

int OpenSpeexFlushGuard(vlc_object_t* object) {
  auto* dec = reinterpret_cast<decoder_t*>(object);
  if (dec->fmt_in.i_codec != VLC_CODEC_SPEEX) return VLC_EGENERIC;
  decoder_t* inner = NewInnerDecoder(dec, AUDIO_ES);
  if (inner == nullptr) return VLC_ENOMEM;
  inner->pf_aout_format_update = InnerFormatUpdate;
  inner->pf_queue_audio = InnerQueueAudio;
  auto* guard = new (std::nothrow) Guard;
  if (guard == nullptr) {
    ReleaseInnerDecoder(inner);
    return VLC_ENOMEM;
  }
  guard->inner = inner;
  dec->p_sys = reinterpret_cast<decoder_sys_t*>(guard);  // the inner decoder's callbacks find it there
  inner->p_module = module_need(inner, "audio decoder", "speex", true);
  if (inner->p_module == nullptr) {
    ReleaseInnerDecoder(inner);
    delete guard;
    dec->p_sys = nullptr;
    return VLC_EGENERIC;
  }
  WrapInnerDecoder(dec, inner, Decode, Flush);
  return VLC_SUCCESS;
}

void CloseSpeexFlushGuard(vlc_object_t* object) {
  auto* dec = reinterpret_cast<decoder_t*>(object);
  Guard* guard = GuardOf(dec);
  ReleaseInnerDecoder(guard->inner);
  delete guard;
}
