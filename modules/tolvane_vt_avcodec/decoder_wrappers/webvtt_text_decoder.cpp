// tolvane_webvtt: the playback core's own WebVTT decoder ("webvtt"), loaded inside this one.
// A cue whose text holds one byte that is no UTF-8 would otherwise not show at all: the
// renderer refuses the whole text. Mended as the core mends a SubRip line, the cue shows with
// that byte as '?'.
//
// A cue with times inside its text becomes one subpicture per part. A stop that comes while
// the first part waits for its time lets the decoder go on to the next, when the video output
// is gone already: the core then waits a second for one before it gives up, and the stop with
// it. Once the input has ended no subpicture is asked for.
//
// Cues are held to the bounds a WebVTT file beside the film is read with: the text of each cut
// as webvtt_bounds.h cuts a file's, and no more of them due at once than the core shows of such
// a file. The core's reader of a file hands over, for each stretch of time, one sample with the
// cues due then; a track inside a film comes a cue to a sample, each shown with all that came
// before it and are still due: thousands of overlapping cues took hundreds of megabytes.
#include "modules/tolvane_vt_avcodec/decoder_wrappers/webvtt_text_decoder.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include <vlc_common.h>
#include <vlc_block.h>
#include <vlc_codec.h>
#include <vlc_input.h>
#include <vlc_variables.h>

#include "modules/tolvane_vt_avcodec/decoder_wrappers/inner_decoder.h"
#include "modules/tolvane_vt_avcodec/subtitle_text/webvtt_sample.h"

namespace {

// As many as the core's subtitle queue shows at once.
constexpr size_t kMostCuesAtOnce = 100;

struct Mended {
  decoder_t* inner = nullptr;
  std::vector<vlc_tick_t> dueUntil;  // the ends of the cues handed on that may still be due
};

decoder_t* InnerOf(decoder_t* dec) { return WrapperState<Mended>(dec)->inner; }

// The sample held to the bounds, in place (the bounded sample is never longer); the cues
// handed on are noted as due until the block's end.
void Bound(decoder_t* dec, Mended& state, block_t* block) {
  const vlc_tick_t start = block->i_pts > VLC_TS_INVALID ? block->i_pts : block->i_dts;
  // A new stretch of the file's, or a flush, replaces what was shown.
  if ((block->i_flags & BLOCK_FLAG_DISCONTINUITY) != 0) state.dueUntil.clear();
  std::erase_if(state.dueUntil, [&](vlc_tick_t end) { return end <= start; });
  const size_t room = kMostCuesAtOnce - std::min(kMostCuesAtOnce, state.dueUntil.size());
  const std::string_view sample(reinterpret_cast<const char*>(block->p_buffer), block->i_buffer);
  std::optional<std::string> bounded;
  size_t cues = 0;
  try {
    bounded = tl::vlc_plugins::WebVttSampleWithinBounds(sample, room);
    cues = tl::vlc_plugins::WebVttSampleCues(bounded ? std::string_view(*bounded) : sample);
    state.dueUntil.insert(state.dueUntil.end(), cues, block->i_length > 0 ? start + block->i_length : INT64_MAX);
  } catch (const std::bad_alloc&) {
    block->i_buffer = 0;
    return;
  }
  if (!bounded) return;
  msg_Dbg(dec, "WebVTT sample of %zu bytes held to %zu bytes and %zu cues", sample.size(), bounded->size(), cues);
  std::memcpy(block->p_buffer, bounded->data(), bounded->size());
  block->i_buffer = bounded->size();
}

subpicture_t* NewSubpictureWhileRunning(decoder_t* inner, const subpicture_updater_t* updater) {
  decoder_t* dec = OuterDecoder(inner);
  // The decoder's parent is its input, whose "state" says it ended (or failed) once it is
  // being torn down.
  const int64_t state = var_GetInteger(dec->obj.parent, "state");
  if (state == END_S || state == ERROR_S) return nullptr;
  return decoder_NewSubpicture(dec, updater);
}

int Decode(decoder_t* dec, block_t* block) {
  // A decoder owns the blocks it is given: mended in place.
  if (block != nullptr) {
    Bound(dec, *WrapperState<Mended>(dec), block);
    tl::vlc_plugins::MendWebVttSample(block->p_buffer, block->i_buffer);
  }
  decoder_t* inner = InnerOf(dec);
  return inner->pf_decode(inner, block);
}

void Flush(decoder_t* dec) {
  WrapperState<Mended>(dec)->dueUntil.clear();
  FlushInner(InnerOf(dec));
}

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
