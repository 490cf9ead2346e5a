// tolvane_webvtt: the playback core's own WebVTT decoder ("webvtt"), loaded inside this one.
// A cue whose text holds one byte that is no UTF-8 would otherwise not show at all: the
// renderer refuses the whole text. Mended as the core mends a SubRip line, the cue shows with
// that byte as '?'.
//
// A cue with times inside its text becomes one subpicture per part. A stop that comes while
// the first part waits for its time lets the decoder go on to the next, when the video output
// is gone already: the core then waits a second for one before it gives up, and the stop with
// it. Once the input has ended no subpicture is asked for.
#include "modules/tolvane_vt_avcodec/decoder_wrappers/webvtt_text_decoder.h"

#include <memory>
#include <new>

#include <vlc_common.h>
#include <vlc_block.h>
#include <vlc_codec.h>
#include <vlc_input.h>
#include <vlc_variables.h>

#include "modules/tolvane_vt_avcodec/decoder_wrappers/inner_decoder.h"
#include "modules/tolvane_vt_avcodec/subtitle_text/webvtt_sample.h"

namespace {

struct Mended {
  decoder_t* inner = nullptr;
};

decoder_t* InnerOf(decoder_t* dec) { return WrapperState<Mended>(dec)->inner; }

subpicture_t* NewSubpictureWhileRunning(decoder_t* inner, const subpicture_updater_t* updater) {
  decoder_t* dec = OuterDecoder(inner);
  // The decoder's parent is its input, whose "state" says it ended (or failed) once it is
  // being torn down.
  const int64_t state = var_GetInteger(dec->obj.parent, "state");
  if (state == END_S || state == ERROR_S) return nullptr;
  return decoder_NewSubpicture(dec, updater);
}

int Decode(decoder_t* dec, block_t* block) {
  // A decoder owns the blocks it is given: mended in place, the length unchanged.
  if (block != nullptr) tl::vlc_plugins::MendWebVttSample(block->p_buffer, block->i_buffer);
  decoder_t* inner = InnerOf(dec);
  return inner->pf_decode(inner, block);
}

void Flush(decoder_t* dec) { FlushInner(InnerOf(dec)); }

}  // namespace

int OpenWebVttText(vlc_object_t* object) {
  auto* dec = reinterpret_cast<decoder_t*>(object);
  if (dec->fmt_in.i_codec != VLC_CODEC_WEBVTT) return VLC_EGENERIC;
  const auto prepare = [](decoder_t* inner) {
    ForwardSubpictureOwner(inner);
    inner->pf_spu_buffer_new = NewSubpictureWhileRunning;
    return true;
  };
  const int status = OpenWrapper(dec, std::unique_ptr<Mended>(new (std::nothrow) Mended),
                                 {SPU_ES, "spu decoder", "webvtt", true}, prepare);
  if (status != VLC_SUCCESS) return status;
  WrapInnerDecoder(dec, InnerOf(dec), Decode, Flush);
  return VLC_SUCCESS;
}

void CloseWebVttText(vlc_object_t* object) { CloseWrapper<Mended>(reinterpret_cast<decoder_t*>(object)); }
