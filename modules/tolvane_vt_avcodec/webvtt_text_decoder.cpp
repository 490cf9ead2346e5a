// tolvane_webvtt: the playback core's own WebVTT decoder ("webvtt"), loaded inside this one.
// A cue whose text holds one byte that is no UTF-8 would otherwise not show at all: the
// renderer refuses the whole text. Mended as the core mends a SubRip line, the cue shows with
// that byte as '?'.
#include "modules/tolvane_vt_avcodec/webvtt_text_decoder.h"

#include <vlc_common.h>
#include <vlc_block.h>
#include <vlc_codec.h>
#include <vlc_modules.h>

#include "modules/tolvane_vt_avcodec/inner_decoder.h"
#include "modules/tolvane_vt_avcodec/webvtt_sample.h"

namespace {

decoder_t* InnerOf(decoder_t* dec) { return reinterpret_cast<decoder_t*>(dec->p_sys); }

int Decode(decoder_t* dec, block_t* block) {
  // A decoder owns the blocks it is given: mended in place, the length unchanged.
  if (block != nullptr) tl::vlc_plugins::MendWebVttSample(block->p_buffer, block->i_buffer);
  decoder_t* inner = InnerOf(dec);
  return inner->pf_decode(inner, block);
}

void Flush(decoder_t* dec) {
  decoder_t* inner = InnerOf(dec);
  if (inner->pf_flush != nullptr) inner->pf_flush(inner);
}

}  // namespace

int OpenWebVttText(vlc_object_t* object) {
  auto* dec = reinterpret_cast<decoder_t*>(object);
  if (dec->fmt_in.i_codec != VLC_CODEC_WEBVTT) return VLC_EGENERIC;
  decoder_t* inner = NewInnerDecoder(dec, SPU_ES);
  if (inner == nullptr) return VLC_ENOMEM;
  ForwardSubpictureOwner(inner);
  inner->p_module = module_need(inner, "spu decoder", "webvtt", true);
  if (inner->p_module == nullptr) {
    ReleaseInnerDecoder(inner);
    return VLC_EGENERIC;
  }
  dec->p_sys = reinterpret_cast<decoder_sys_t*>(inner);
  WrapInnerDecoder(dec, inner, Decode, Flush);
  return VLC_SUCCESS;
}

void CloseWebVttText(vlc_object_t* object) {
  auto* dec = reinterpret_cast<decoder_t*>(object);
  ReleaseInnerDecoder(InnerOf(dec));
}
